/*
 * Binds each menu key string to a factory that builds its window with the parent the caller
 * passes. Each time a key is opened, its lambda creates a new window, owned by that parent through
 * Qt. The entry dialogs come first, then the management lists and payment/receipt entries, then
 * the settlement queries and line-detail lists. Stock-take and the retail front desk come last.
 * Nothing is opened here; WindowRegistry holds the factories until a key is requested.
 */
#include "bills/tfrm_bills_menu.h"
#include "bills/entry/tfrm_bs_in.h"
#include "bills/entry/tfrm_by_in.h"
#include "bills/entry/tfrm_cg_o_in.h"
#include "bills/entry/tfrm_cz_in.h"
#include "bills/entry/tfrm_db_in.h"
#include "bills/entry/tfrm_cg_o_skq.h"
#include "bills/entry/tfrm_fk_in.h"
#include "bills/entry/tfrm_jh_fkq.h"
#include "bills/entry/tfrm_jh_in.h"
#include "bills/entry/tfrm_sk_in.h"
#include "bills/entry/tfrm_xs_o_fkq.h"
#include "bills/entry/tfrm_xs_skq.h"
#include "bills/entry/tfrm_xs_in.h"
#include "bills/entry/tfrm_xs_o_in.h"
#include "bills/manage/tfrm_bill_m.h"
#include "bills/manage/tfrm_bill_mx.h"
#include "bills/retail/tfrm_retail.h"
#include "bills/stocktake/tfrm_stock_take.h"
#include "bills/stocktake/tfrm_stock_take_manage.h"
#include "ui/window_registry.h"

// Must run before the menu asks WindowRegistry for any of these keys, otherwise they are not
// found.
void registerBillWindows()
{
    // The goods-bill entry dialogs, one per bill type.
    WindowRegistry::add(QStringLiteral("N6"), [](QWidget *p) { return new TfrmJH_In(p); });
    WindowRegistry::add(QStringLiteral("N26"), [](QWidget *p) { return new TfrmXS_In(p); });
    WindowRegistry::add(QStringLiteral("N38"), [](QWidget *p) { return new TfrmCG_O_In(p); });
    WindowRegistry::add(QStringLiteral("N43"), [](QWidget *p) { return new TfrmXS_O_In(p); });
    WindowRegistry::add(QStringLiteral("N25"), [](QWidget *p) { return new TfrmDB_In(p); });
    WindowRegistry::add(QStringLiteral("N45"), [](QWidget *p) { return new TfrmBS_In(p); });
    WindowRegistry::add(QStringLiteral("N62"), [](QWidget *p) { return new TfrmBY_In(p); });
    WindowRegistry::add(QStringLiteral("N59"), [](QWidget *p) { return new TfrmCZ_In(p); });
    // Management lists.
    WindowRegistry::add(QStringLiteral("N7"), [](QWidget *p) { return new TfrmJH_M(p); });
    // Sales management is registered under "M1", unlike its neighbours' N-keys; the menu must ask
    // for this exact key.
    WindowRegistry::add(QStringLiteral("M1"), [](QWidget *p) { return new TfrmXS_M(p); });
    WindowRegistry::add(QStringLiteral("N39"), [](QWidget *p) { return new TfrmCG_O_M(p); });
    WindowRegistry::add(QStringLiteral("N44"), [](QWidget *p) { return new TfrmXS_O_M(p); });
    WindowRegistry::add(QStringLiteral("N33"), [](QWidget *p) { return new TfrmDB_M(p); });
    WindowRegistry::add(QStringLiteral("N47"), [](QWidget *p) { return new TfrmBS_M(p); });
    WindowRegistry::add(QStringLiteral("N63"), [](QWidget *p) { return new TfrmBY_M(p); });
    WindowRegistry::add(QStringLiteral("N60"), [](QWidget *p) { return new TfrmCZ_M(p); });
    // Payment and receipt bill entry sit among the management lists, next to their own lists "N21"
    // and "N70".
    WindowRegistry::add(QStringLiteral("N18"), [](QWidget *p) { return new TfrmFK_In(p); });
    WindowRegistry::add(QStringLiteral("N29"), [](QWidget *p) { return new TfrmSK_In(p); });
    WindowRegistry::add(QStringLiteral("N21"), [](QWidget *p) { return new TfrmFK_M1(p); });
    WindowRegistry::add(QStringLiteral("N70"), [](QWidget *p) { return new TfrmSK_M1(p); });
    // Settlement queries.
    WindowRegistry::add(QStringLiteral("D2"), [](QWidget *p) { return new TfrmJH_FKQ(p); });
    // "N11" is a settlement query, although its key resembles the N-numbered lists around it.
    WindowRegistry::add(QStringLiteral("N11"), [](QWidget *p) { return new TfrmCG_O_SKQ(p); });
    WindowRegistry::add(QStringLiteral("D1"), [](QWidget *p) { return new TfrmXS_SKQ(p); });
    WindowRegistry::add(QStringLiteral("N69"), [](QWidget *p) { return new TfrmXS_O_FKQ(p); });
    // Line-detail lists.
    WindowRegistry::add(QStringLiteral("N36"), [](QWidget *p) { return new TfrmJH_MX(p); });
    // Seven line-detail lists. The assembly bill's key "N59"/"N60" has no detail list here.
    WindowRegistry::add(QStringLiteral("N32"), [](QWidget *p) { return new TfrmXS_MX(p); });
    WindowRegistry::add(QStringLiteral("N4"), [](QWidget *p) { return new TfrmCG_O_MX(p); });
    WindowRegistry::add(QStringLiteral("N46"), [](QWidget *p) { return new TfrmXS_O_MX(p); });
    WindowRegistry::add(QStringLiteral("N50"), [](QWidget *p) { return new TfrmDB_MX(p); });
    WindowRegistry::add(QStringLiteral("N49"), [](QWidget *p) { return new TfrmBS_MX(p); });
    WindowRegistry::add(QStringLiteral("N64"), [](QWidget *p) { return new TfrmBY_MX(p); });
    // Stock-takes.
    WindowRegistry::add(QStringLiteral("N79"), [](QWidget *p) { return new TfrmStockTake(p); });
    // The stock-take dialog above it is built with no count number, so it opens the newest open
    // count, or a new one when none is open. The management list opens a chosen count itself.
    WindowRegistry::add(QStringLiteral("N80"), [](QWidget *p) { return new TfrmStockTakeManage(p); });
    // The front desk.
    WindowRegistry::add(QStringLiteral("N82"), [](QWidget *p) { return new TfrmRetail(p); });
}
