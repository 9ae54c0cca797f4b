/*
 * Maps the menu keys N22 and N23 to factories that create the receivables list TfrmUnits_YS and
 * the payables list TfrmUnits_YF under the given parent.
 */
#include "reports/tfrm_balances_menu.h"
#include "reports/tfrm_units_yf.h"
#include "reports/tfrm_units_ys.h"
#include "ui/window_registry.h"

void registerBalanceWindows()
{
    WindowRegistry::add(QStringLiteral("N22"), [](QWidget *p) { return new TfrmUnits_YS(p); });
    WindowRegistry::add(QStringLiteral("N23"), [](QWidget *p) { return new TfrmUnits_YF(p); });
}
