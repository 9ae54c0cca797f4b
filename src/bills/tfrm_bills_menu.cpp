#include "bills/tfrm_bills_menu.h"
#include "bills/entry/tfrm_jh_in.h"
#include "bills/entry/tfrm_xs_in.h"
#include "ui/window_registry.h"

void registerBillWindows()
{
    WindowRegistry::add(QStringLiteral("N6"), [](QWidget *p) { return new TfrmJH_In(p); });
    WindowRegistry::add(QStringLiteral("N26"), [](QWidget *p) { return new TfrmXS_In(p); });
}
