/*
 * Lists the stock-take counts (one row per UPD header, left-joined with per-count sums over
 * UPD_List) and acts on the selected row. The search panel supplies " AND …" fragments and their
 * bound values, and statement() appends them after "where (1 = 1)". showTotals re-runs that same
 * filtered statement to fill the footer sums. Each popup action and a row activation reads the
 * current row's 单号 through currentNum() and does nothing when it is empty. Opening or cancelling a
 * count ends with Ref(), so the grid shows the count's new state and sums.
 */
#include "bills/stocktake/tfrm_stock_take_manage.h"
#include "bills/stocktake/stock_take_layouts.h"
#include "bills/stocktake/stock_take_service.h"
#include "bills/stocktake/tfrm_stock_take.h"
#include "posting/num_text.h"
#include "posting/print/print_run.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/date_range_edit.h"
#include "ui/db_com.h"
#include "ui/like_pattern.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>

namespace {

// Evaluated at each use, so the amount columns, footer money and variance printout follow myY
// whenever it is read.
bool costHidden() { return myY == QStringLiteral("是"); }

// The counts with their variance sums, one row per count.
const QString kSelect = QStringLiteral(
    "select p.theDate as 盘点日期, p.theNum as 单号, p.theState as 状态, p.WName as 仓库名称, p.theStart as 开始时间,"
    " p.theEnd as 结束时间, p.UName as 经手人, p.IName as 录入人, v.n as 商品数, v.uncounted as 未盘点,"
    " v.gq as 盘盈数量, v.gm as 盘盈金额, v.lq as 盘亏数量, v.lm as 盘亏金额, p.theBY as 报溢单号, p.theBS as 报损单号,"
    " p.theScope as 盘点范围, p.Remark as 备注, p.ID as ID"
    " from UPD p left join (select theNum, count(*) as n,"
    " sum(case when theCount is null then 1 else 0 end) as uncounted,"
    " sum(case when theCount > theBook then theCount - theBook else 0 end) as gq,"
    " sum(case when theCount > theBook then (theCount - theBook) * thePrice else 0 end) as gm,"
    " sum(case when theCount < theBook then theBook - theCount else 0 end) as lq,"
    " sum(case when theCount < theBook then (theBook - theCount) * thePrice else 0 end) as lm"
    " from UPD_List group by theNum) v on v.theNum = p.theNum where (1 = 1)");

} // namespace

TfrmStockTakeManage::TfrmStockTakeManage(QWidget *parent) : ListWindow(QStringLiteral("库存盘点管理"), parent)
{
    SearchPanel *s = search();
    auto *dates = new DateRangeEdit(this);
    // The date filter's range defaults to the year up to today.
    dates->setRange(QDate::currentDate().addYears(-1), QDate::currentDate());
    // The fragment has two placeholders; the lambda reads the edit's texts each time the search
    // runs, so the current range is always bound.
    QCheckBox *dateBox = s->addCustom(QStringLiteral("盘点日期"), dates, QStringLiteral(" AND (p.theDate BETWEEN ? AND ?)"),
                                      [dates] { return QVariantList{dates->fromText(), dates->toText()}; });
    // Editing the range ticks its box, so a changed range takes effect without a separate tick.
    connect(dates, &DateRangeEdit::changed, dateBox, [dateBox] { dateBox->setChecked(true); });
    // The number is matched as a contained substring of p.theNum.
    numEdit = s->addText(QStringLiteral("单        号"), QStringLiteral(" AND (%1)").arg(LikePattern::contains(QStringLiteral("p.theNum"))));
    wareBox = s->addCombo(QStringLiteral("仓库名称"), QStringLiteral(" AND (p.WName = ?)"), filler(DBComWare));
    // The state choices come from StockTakeService, so they match the values written to
    // p.theState.
    stateBox = s->addCombo(QStringLiteral("状        态"), QStringLiteral(" AND (p.theState = ?)"), [](QComboBox *c) {
        c->addItems({StockTakeService::openState(), StockTakeService::doneState(), StockTakeService::cancelledState()});
    });

    setFooterCaption(QStringLiteral("盘点单数："));
    // The footer label that showTotals fills with the variance sums.
    m_sums = addFooterLabel();

    QMenu *menu = popupMenu();
    openAction = menu->addAction(QStringLiteral("查看 &V"));
    menu->addSeparator();
    sheetAction = menu->addAction(QStringLiteral("打印盘点表 &S"));
    printAction = menu->addAction(QStringLiteral("打印盈亏表 &P"));
    menu->addSeparator();
    cancelAction = menu->addAction(QStringLiteral("作废 &D"));
    connect(openAction, &QAction::triggered, this, &TfrmStockTakeManage::openCurrent);
    connect(grid(), &ResultGrid::rowActivated, this, &TfrmStockTakeManage::openCurrent);
    connect(sheetAction, &QAction::triggered, this, [this] {
        const QString num = currentNum();
        // The blank count sheet is printed whatever the count's state.
        if (!num.isEmpty())
            PrintRun::run([num] { return StockTakeLayouts::countSheet(num, false); }, PrintRun::Output::Preview, this);
    });
    connect(printAction, &QAction::triggered, this, [this] {
        const QString num = currentNum();
        if (num.isEmpty())
            return;
        // The state is read from the grid as of the last refresh, so a count finished elsewhere
        // since then is refused until Ref().
        if (grid()->currentText(QStringLiteral("状态")) != StockTakeService::doneState()) {
            Msg::show(this, QStringLiteral("盘点单 %1 尚未完成，没有盈亏表！").arg(num));
            return;
        }
        PrintRun::run([num] { return StockTakeLayouts::variance(num, costHidden()); }, PrintRun::Output::Preview, this);
    });
    connect(cancelAction, &QAction::triggered, this, &TfrmStockTakeManage::cancelCurrent);
    setExport(QStringLiteral("TfrmStockTakeManage"));
}

QString TfrmStockTakeManage::currentNum() const
{
    // Empty when the grid has no rows, which every action treats as nothing to do.
    return grid()->hasRows() ? grid()->currentText(QStringLiteral("单号")) : QString();
}

QString TfrmStockTakeManage::statement(const QString &where) const
{
    // Newest count first, by ID rather than by date.
    return kSelect + where + QStringLiteral(" order by p.ID desc");
}

void TfrmStockTakeManage::arrangeColumns()
{
    grid()->setColumnWidthOf(QStringLiteral("单号"), 120);
    grid()->setColumnWidthOf(QStringLiteral("开始时间"), 140);
    grid()->setColumnWidthOf(QStringLiteral("结束时间"), 140);
    grid()->setColumnWidthOf(QStringLiteral("报溢单号"), 120);
    grid()->setColumnWidthOf(QStringLiteral("报损单号"), 120);
    grid()->setColumnWidthOf(QStringLiteral("盘点范围"), 200);
    // ID stays in the select but is hidden.
    grid()->setColumnHiddenOf(QStringLiteral("ID"));
    // A user whose cost is hidden sees the quantities only.
    grid()->setColumnHiddenOf(QStringLiteral("盘盈金额"), costHidden());
    grid()->setColumnHiddenOf(QStringLiteral("盘亏金额"), costHidden());
}

void TfrmStockTakeManage::showTotals()
{
    ListWindow::showTotals();
    // The list's statement is wrapped as a subquery, so the sums cover exactly the rows the
    // current filters show. A count with no lines has NULL sums from the left join, which sum()
    // skips. For example, listed counts with 盘盈数量 3 and 2 give 5.
    QSqlQuery q = Sql::exec(QStringLiteral("select sum(盘盈数量), sum(盘盈金额), sum(盘亏数量), sum(盘亏金额) from (%1) as listed")
                                .arg(statement(Lab_where)),
                            Lab_whereValues);
    // With no result row the label keeps its previous text.
    if (!q.next())
        return;
    QString text = QStringLiteral("盘盈数量：%1").arg(numText(q.value(0).toDouble()));
    if (!costHidden())
        text += QStringLiteral("    盘盈金额：%1").arg(numText(q.value(1).toDouble()));
    text += QStringLiteral("    盘亏数量：%1").arg(numText(q.value(2).toDouble()));
    if (!costHidden())
        text += QStringLiteral("    盘亏金额：%1").arg(numText(q.value(3).toDouble()));
    m_sums->setText(text);
}

void TfrmStockTakeManage::openCurrent()
{
    const QString num = currentNum();
    if (num.isEmpty())
        return;
    // Modal, on the stack. Ref() then reloads the list, because the dialog may have saved,
    // finished or started counts.
    TfrmStockTake w(this, num);
    w.exec();
    Ref();
}

void TfrmStockTakeManage::cancelCurrent()
{
    const QString num = currentNum();
    // Nothing happens, without a message, when no row is selected or myD is "否".
    if (num.isEmpty() || myD == QStringLiteral("否"))
        return;
    // Only an open count can be cancelled. The message names the count's current state.
    if (grid()->currentText(QStringLiteral("状态")) != StockTakeService::openState()) {
        Msg::show(this, QStringLiteral("盘点单 %1 %2，不能作废！已完成的盘点请在报溢、报损管理中删除它生成的单据。")
                            .arg(num, grid()->currentText(QStringLiteral("状态"))));
        return;
    }
    if (!Msg::question(this, QStringLiteral("确认要作废盘点单 %1 吗？该作废将不可恢复！").arg(num), QStringLiteral("作废"), true))
        return;
    QString refusal;
    // Any refusal text from the service is shown, and a DbError is shown as an error. In either
    // case the list is not refreshed.
    try {
        if (!StockTakeService::cancel(num, &refusal)) {
            Msg::show(this, refusal);
            return;
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    Ref();
}
