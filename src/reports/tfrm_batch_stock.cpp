/*
 * TfrmBatchStock fills ListWindow's hooks for the batch stock list. statement() takes BatchStock's
 * list, fixedValues() binds the user's warehouses, and appendFilter() adds the near-expiry
 * condition with its values. showTotals() reuses Lab_where and Lab_whereValues so the footer
 * covers the same rows as the last query. The pop-up action opens TfrmSList on the current row's
 * batch.
 */
#include "reports/tfrm_batch_stock.h"
#include "masterdata/tfrm_goods_filters.h"
#include "posting/num_text.h"
#include "reports/batch_stock.h"
#include "reports/stock_query.h"
#include "reports/tfrm_slist.h"
#include "storage/globals.h"
#include "ui/db_com.h"
#include "ui/like_pattern.h"
#include "ui/result_grid.h"
#include "ui/result_model.h"
#include "ui/search_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

TfrmBatchStock::TfrmBatchStock(QWidget *parent) : ListWindow(QStringLiteral("批次库存查询"), parent)
{
    SearchPanel *s = search();
    m_ware = s->addCombo(QStringLiteral("仓库名称"), QStringLiteral(" AND (UBatch.WName=?)"), filler(DBComWare));
    const TfrmGoodsFilters goods = TfrmGoodsFilters::add(s);
    m_batch = s->addText(QStringLiteral("批        号"),
                         QStringLiteral(" AND (%1)").arg(LikePattern::contains(QStringLiteral("UBatch.thePH"))));
    s->setBuildOrder({m_ware, goods.name, goods.code, m_batch});

    // The caption shows myExpDays as it is at construction. The condition's own values come from
    // BatchStock::nearExpiryValues().
    m_near = new QCheckBox(QStringLiteral("只看近效期（%1 天内到期及已过期）").arg(myExpDays), this);
    // clicked is emitted only by user interaction, not by setChecked(), which is why
    // showNearExpiry() calls query() itself.
    connect(m_near, &QCheckBox::clicked, this, &ListWindow::query);
    addOption(m_near);

    setFooterCaption(QStringLiteral("记录："));
    m_countLabel = addFooterLabel();
    m_amountLabel = addFooterLabel();
    // With cost hidden, the amount label is hidden and showTotals() also leaves its text empty.
    m_amountLabel->setVisible(!Globals::costHidden());

    m_ledgerAction = popupMenu()->addAction(QStringLiteral("查看批次流动记录 &V"));
    connect(m_ledgerAction, &QAction::triggered, this, &TfrmBatchStock::myLedger);
    setExport(QStringLiteral("TfrmBatchStock"));
}

void TfrmBatchStock::showNearExpiry()
{
    m_near->setChecked(true);
    query();
}

QString TfrmBatchStock::statement(const QString &where) const { return BatchStock::listStatement(where); }

QVariantList TfrmBatchStock::fixedValues() const { return StockQuery::scopeValues(); }

void TfrmBatchStock::appendFilter(QString &where, QVariantList &values) const
{
    // The fragment and its values are appended together, so the placeholders stay aligned with
    // their values.
    if (m_near->isChecked()) {
        where += BatchStock::nearExpiryCondition();
        values += BatchStock::nearExpiryValues();
    }
}

void TfrmBatchStock::arrangeColumns()
{
    ResultGrid *g = grid();
    const struct
    {
        const char *field;
        int width;
    } widths[] = {{"仓库名称", 80}, {"商品编码", 100}, {"商品分类", 80}, {"商品名称", 180}, {"规格型号", 80},
                  {"单位", 50},     {"批号", 100},     {"生产日期", 80}, {"有效期至", 80}, {"剩余天数", 60},
                  {"库存数量", 70}, {"成本单价", 70},  {"金额", 80}};
    for (const auto &w : widths)
        g->setColumnWidthOf(QString::fromUtf8(w.field), w.width);
    g->setColumnHiddenOf(QStringLiteral("SID"));
    // 剩余天数 gets its text from BatchStock::daysLeftText() applied to the row's 有效期至 text.
    g->result()->setColumnText(BatchStock::daysLeftCaption(), [](const ResultModel &m, int row) {
        return BatchStock::daysLeftText(m.text(row, QStringLiteral("有效期至")));
    });
    // The cost price and the amount are hidden together whenever cost is hidden.
    g->setColumnHiddenOf(QStringLiteral("成本单价"), Globals::costHidden());
    g->setColumnHiddenOf(QStringLiteral("金额"), Globals::costHidden());
}

void TfrmBatchStock::showTotals()
{
    // The totals use the same condition and values as the list's last query, so they match the
    // rows shown.
    const StockQuery::Totals t = BatchStock::totals(Lab_where, Lab_whereValues);
    footer()->setText(QStringLiteral("记录：") + QString::number(t.rows));
    m_countLabel->setText(QStringLiteral("数量：") + sumText(t.count));
    m_amountLabel->setText(Globals::costHidden() ? QString() : QStringLiteral("金额：") + sumText(t.amount));
}

void TfrmBatchStock::myLedger()
{
    // Nothing happens on an empty list or when no row is current.
    if (!grid()->hasRows() || grid()->currentRowIndex() < 0)
        return;
    // The goods ID, warehouse and batch text of the current row select that batch's movements.
    TfrmSList::openBatch(this, grid()->current(QStringLiteral("SID")).toLongLong(),
                    grid()->currentText(QStringLiteral("仓库名称")), grid()->currentText(QStringLiteral("批号")));
}
