/*
 * Implements the shared receivables and payables list window, where the side given at construction
 * picks the title, the SQL from UnitsBalance, the amount column and which money bill the pop-up
 * item opens. It overrides the list window's statement, column and totals hooks. createEntry reads
 * the current row and builds an unshown bill prefilled with the unit and its balance, and wires
 * that bill's save back to a new query. myEntry owns the bill and runs it modally.
 */
#include "reports/tfrm_units_balance.h"
#include "bills/entry/settlement_service.h"
#include "bills/entry/tfrm_fk_in.h"
#include "bills/entry/tfrm_sk_in.h"
#include "masterdata/tfrm_unit_filters.h"
#include "posting/num_text.h"
#include "storage/sql.h"
#include "ui/result_grid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSqlQuery>

TfrmUnitsBalance::TfrmUnitsBalance(UnitsBalance::Side side, QWidget *parent)
    : ListWindow(side == UnitsBalance::Receivable ? QStringLiteral("应收查询") : QStringLiteral("应付查询"), parent),
      Label2(addFooterLabel()), m_side(side)
{
    ResultModel::setNumberFormatter(numText);
    TfrmUnitFilters::add(search());
    m_entry = popupMenu()->addAction(side == UnitsBalance::Receivable ? QStringLiteral("收款录入")
                                                                        : QStringLiteral("付款录入"));
    connect(m_entry, &QAction::triggered, this, &TfrmUnitsBalance::myEntry);
}

QString TfrmUnitsBalance::statement(const QString &where) const
{
    return UnitsBalance::listStatement(m_side, where);
}

void TfrmUnitsBalance::arrangeColumns()
{
    ResultGrid *g = grid();
    g->setColumnWidthOf(QStringLiteral("单位名称"), 200);
    g->setColumnWidthOf(QStringLiteral("联系人"), 120);
    g->setColumnWidthOf(QStringLiteral("联系电话"), 160);
    g->setColumnWidthOf(QStringLiteral("地址"), 200);
    g->setColumnWidthOf(QStringLiteral("备注"), 130);
    g->setColumnWidthOf(UnitsBalance::amountAlias(m_side), 80);
    g->setColumnHiddenOf(QStringLiteral("ID"));
}

void TfrmUnitsBalance::showTotals()
{
    // A count and sum without GROUP BY always yield exactly one row, so next() lands on it.
    // Lab_where and Lab_whereValues supply the filter text and its bound values.
    QSqlQuery q = Sql::exec(UnitsBalance::totalStatement(m_side, Lab_where), Lab_whereValues);
    q.next();
    footer()->setText(QStringLiteral("往来单位数量：") + QString::number(q.value(0).toLongLong()));
    // SUM over no rows is NULL, so with no matching unit the label shows only the caption and the
    // colon.
    const QVariant sum = q.value(1);
    Label2->setText(UnitsBalance::amountAlias(m_side) + QStringLiteral("：")
                    + (sum.isNull() ? QString() : sumText(sum.toDouble())));
}

TfrmMoneyEntry *TfrmUnitsBalance::createEntry()
{
    const ResultGrid *g = grid();
    // With no rows, or no current row, there is nothing to settle.
    if (!g->hasRows() || g->currentRowIndex() < 0)
        return nullptr;
    const double balance = g->current(UnitsBalance::amountAlias(m_side)).toDouble();
    // SettlementService::isZero decides whether a balance counts as zero. A zero balance gives no
    // bill.
    if (SettlementService::isZero(balance))
        return nullptr;
    // The static_cast gives both branches of the conditional the common base type.
    TfrmMoneyEntry *w = m_side == UnitsBalance::Receivable ? static_cast<TfrmMoneyEntry *>(new TfrmSK_In(this))
                                                            : new TfrmFK_In(this);
    w->openFor(g->current(QStringLiteral("ID")).toLongLong(), g->currentText(QStringLiteral("单位名称")),
               numText(Sql::money(balance)));
    // After a save the list runs its query again, so the changed balance shows.
    connect(w, &TfrmMoneyEntry::savedForList, this, &ListWindow::query);
    return w;
}

void TfrmUnitsBalance::myEntry()
{
    // The bill is deleted when myEntry returns, after exec ends. A null pointer skips it.
    std::unique_ptr<TfrmMoneyEntry> w(createEntry());
    if (w)
        w->exec();
}
