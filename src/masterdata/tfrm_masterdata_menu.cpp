/*
 * Registers the master-data windows with WindowRegistry, each under its menu key as a factory that
 * builds the window on the given parent. It also sets the number formatter that ResultModel grids
 * use. Ten windows are registered.
 */
#include "masterdata/tfrm_masterdata_menu.h"
#include "masterdata/tfrm_account.h"
#include "masterdata/tfrm_shop_d.h"
#include "masterdata/tfrm_shop_in.h"
#include "masterdata/tfrm_shop_m.h"
#include "masterdata/tfrm_staff.h"
#include "masterdata/tfrm_stype.h"
#include "masterdata/tfrm_units_d.h"
#include "masterdata/tfrm_units_in.h"
#include "masterdata/tfrm_units_m.h"
#include "masterdata/tfrm_ware.h"
#include "posting/num_text.h"
#include "ui/result_model.h"
#include "ui/window_registry.h"

void registerMasterdataWindows()
{
    // Every list grid shows numbers the way the rest of the program writes them.
    ResultModel::setNumberFormatter(numText);

    // Each call of a factory creates a fresh window with `p` as its Qt parent. The key strings are
    // used as they stand.
    WindowRegistry::add(QStringLiteral("N16"), [](QWidget *p) { return new TfrmWare(p); });
    WindowRegistry::add(QStringLiteral("N37"), [](QWidget *p) { return new TfrmAccount(p); });
    WindowRegistry::add(QStringLiteral("Y1"), [](QWidget *p) { return new TfrmStaff(p); });
    WindowRegistry::add(QStringLiteral("N13"), [](QWidget *p) { return new TfrmSType(p); });
    // New-record mode: Lab_ID starts as "0" (also the toolbar's "商品录入").
    WindowRegistry::add(QStringLiteral("N28"), [](QWidget *p) { return new TfrmShop_In(p); });
    WindowRegistry::add(QStringLiteral("N15"), [](QWidget *p) { return new TfrmShop_M(p); });
    WindowRegistry::add(QStringLiteral("N19"), [](QWidget *p) { return new TfrmUnits_In(p); });
    WindowRegistry::add(QStringLiteral("N20"), [](QWidget *p) { return new TfrmUnits_M(p); });
    WindowRegistry::add(QStringLiteral("N2"), [](QWidget *p) { return new TfrmShop_D(p); });
    WindowRegistry::add(QStringLiteral("N3"), [](QWidget *p) { return new TfrmUnits_D(p); });
}
