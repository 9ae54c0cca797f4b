/*
 * Ties each report menu item to a factory that builds its window, and hands the goods-ledger
 * opener to other windows. The menu items include the two start-up alarm items. It also sets
 * numText as the number formatter of ResultModel for all grids.
 */
#include "reports/tfrm_reports_menu.h"
#include "posting/num_text.h"
#include "reports/stock_query.h"
#include "reports/tfrm_bb_period.h"
#include "reports/tfrm_batch_stock.h"
#include "reports/tfrm_bb_stat.h"
#include "reports/tfrm_kc.h"
#include "reports/tfrm_list.h"
#include "reports/tfrm_slist.h"
#include "ui/goods_ledger_hook.h"
#include "ui/result_model.h"
#include "ui/window_registry.h"

void registerReportWindows()
{
    // ResultModel is given numText as its number formatter before any report window is built.
    ResultModel::setNumberFormatter(numText);

    WindowRegistry::add(QStringLiteral("Q1"), [](QWidget *p) { return new TfrmKC(p); });
    // The start-up alarm list: the stock query already run on the rows in alarm.
    WindowRegistry::add(WindowRegistry::stockAlarmItem(), [](QWidget *p) {
        auto *w = new TfrmKC(p);
        // The alarm list opens already searched with StockQuery's alarm condition and no extra
        // values.
        w->queryWith(StockQuery::alarmCondition(), {});
        return w;
    });
    WindowRegistry::add(QStringLiteral("N84"), [](QWidget *p) { return new TfrmBatchStock(p); });
    // The near-expiry alarm, from the menu and at start-up: the batch list already narrowed.
    const auto nearExpiry = [](QWidget *p) {
        auto *w = new TfrmBatchStock(p);
        w->showNearExpiry();
        return w;
    };
    WindowRegistry::add(QStringLiteral("N85"), nearExpiry);
    WindowRegistry::add(WindowRegistry::expiryAlarmItem(), nearExpiry);
    WindowRegistry::add(QStringLiteral("N31"), [](QWidget *p) { return new TfrmList(p); });
    WindowRegistry::add(QStringLiteral("N67"), [](QWidget *p) { return new TfrmBB_D(p); });
    WindowRegistry::add(QStringLiteral("N68"), [](QWidget *p) { return new TfrmBB_M(p); });
    WindowRegistry::add(QStringLiteral("E1"), [](QWidget *p) { return new TfrmBB_Y(p); });
    WindowRegistry::add(QStringLiteral("N72"), [](QWidget *p) { return new TfrmBB_CG(p); });
    WindowRegistry::add(QStringLiteral("N73"), [](QWidget *p) { return new TfrmBB_CT(p); });
    WindowRegistry::add(QStringLiteral("N75"), [](QWidget *p) { return new TfrmBB_XS(p); });
    WindowRegistry::add(QStringLiteral("N76"), [](QWidget *p) { return new TfrmBB_XT(p); });
    // Other windows open the goods ledger through this hook, which runs TfrmSList::open.
    GoodsLedgerHook::setOpener(&TfrmSList::open);
}
