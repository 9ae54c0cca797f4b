/*
 * The fund-flow log window lists the money journal filtered by date range, log type, payment
 * method, payer and user. statement passes the where text to FundFlowLog::listStatement.
 * showTotals fills the row count and the income, expense and balance sums from one
 * FundFlowLog::totals call.
 */
#include "reports/tfrm_list.h"
#include "posting/num_text.h"
#include "reports/fund_flow_log.h"
#include "ui/date_range_edit.h"
#include "ui/db_com.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

TfrmList::TfrmList(QWidget *parent) : ListWindow(QStringLiteral("资金流动日志"), parent), m_dates(new DateRangeEdit)
{
    SearchPanel *s = search();
    // The date box is ticked only through the changed connection below, not set ticked here.
    QCheckBox *dateBox = s->addCustom(QStringLiteral("营业日期"), m_dates, FundFlowLog::datesCondition(),
                                      [this] { return QVariantList{m_dates->fromText(), m_dates->toText()}; });
    connect(m_dates, &DateRangeEdit::changed, dateBox, [dateBox] { dateBox->setChecked(true); });
    m_dates->setRange(QDate::currentDate().addMonths(-1), QDate::currentDate());
    // Log types fill from FundFlowLog::types, not from a database combo.
    m_type = s->addCombo(QStringLiteral("日志类型"), QStringLiteral(" AND (theType=?)"),
                         [](QComboBox *c) { c->addItems(FundFlowLog::types()); });
    m_method = s->addCombo(QStringLiteral("收付款方式"), QStringLiteral(" AND (MName=?)"), filler(DBComAccount));
    // The payer and user combos are kept by the panel only; the window holds no pointer to them.
    s->addCombo(QStringLiteral("收付款人"), QStringLiteral(" AND (UName=?)"), filler(DBComStaff));
    s->addCombo(QStringLiteral("录  入  人"), QStringLiteral(" AND (IName=?)"), filler(DBComUser));

    setExport(QStringLiteral("TfrmList"));
    setFooterCaption(QStringLiteral("日志数量："));
    m_in = addFooterLabel();
    m_out = addFooterLabel();
    m_balance = addFooterLabel();
}

QString TfrmList::statement(const QString &where) const { return FundFlowLog::listStatement(where); }

void TfrmList::arrangeColumns()
{
    ResultGrid *g = grid();
    g->setColumnWidthOf(QStringLiteral("营业日期"), 80);
    g->setColumnWidthOf(QStringLiteral("日志类型"), 90);
    g->setColumnWidthOf(QStringLiteral("收入金额"), 80);
    g->setColumnWidthOf(QStringLiteral("支出金额"), 80);
    g->setColumnWidthOf(QStringLiteral("收付款方式"), 90);
    g->setColumnWidthOf(QStringLiteral("收付款人"), 90);
    g->setColumnWidthOf(QStringLiteral("录入人"), 90);
}

void TfrmList::showTotals()
{
    const FundFlowLog::Totals t = FundFlowLog::totals(Lab_where, Lab_whereValues);
    footer()->setText(QStringLiteral("日志数量：") + QString::number(t.rows));
    m_in->setText(QStringLiteral("收入合计：") + sumText(t.in));
    m_out->setText(QStringLiteral("支出合计：") + sumText(t.out));
    // The balance is computed here as income minus expense; for income 500 and expense 120 it
    // shows 380.
    m_balance->setText(QStringLiteral("结余合计：") + sumText(t.in - t.out));
}
