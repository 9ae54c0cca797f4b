/*
 * Calls each subsystem's window registration in turn: master data, bills, reports, balances, then
 * the application's own windows.
 */
#include "app/tfrm_windows.h"
#include "app/tfrm_app_menu.h"
#include "bills/tfrm_bills_menu.h"
#include "masterdata/tfrm_masterdata_menu.h"
#include "reports/tfrm_balances_menu.h"
#include "reports/tfrm_reports_menu.h"

void registerAllWindows()
{
    registerMasterdataWindows();
    registerBillWindows();
    registerReportWindows();
    registerBalanceWindows();
    registerAppWindows();
}
