/*
 * Builds a read-only query window over the settlements of one kind, with every caption, column and
 * table name taken from that kind's SettlementQuery::Def. The constructor adds the search filters,
 * each an AND fragment with ? placeholders that the search panel joins into the where clause.
 * ListWindow then asks statement for the list query, arrangeColumns for the column widths and
 * showTotals for the footer. showTotals reuses the same Lab_where and Lab_whereValues as the list.
 */
#include "bills/entry/tfrm_settle_query.h"
#include "posting/num_text.h"
#include "storage/sql.h"
#include "ui/date_range_edit.h"
#include "ui/db_com.h"
#include "ui/like_pattern.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QSqlQuery>

namespace {

// Wraps a column's pattern test as an AND clause, e.g. contains("thePro") gives " AND (<test on
// thePro>) ".
QString contains(const QString &column)
{
    return QStringLiteral(" AND (%1) ").arg(LikePattern::contains(column));
}

// A date filter: from one month back to today (the system clock); its box ticks when the
// user picks a date.
DateRangeEdit *addDates(SearchPanel *s, const QString &caption, const QString &column, bool ticked)
{
    auto *dates = new DateRangeEdit;
    const QDate today = QDateTime::currentDateTime().date();
    // addMonths clamps to the end of the month, so from the 31st the range starts on the last day
    // of a shorter previous month.
    dates->setRange(today.addMonths(-1), today);
    // The fragment binds two values in the order from, to, read from the editor when the query
    // runs.
    QCheckBox *box = s->addCustom(caption, dates, QStringLiteral(" AND (%1 Between ? AND ?) ").arg(column),
                                  [dates] { return QVariantList{dates->fromText(), dates->toText()}; });
    box->setChecked(ticked);
    // Changing either date ticks the box, so the filter applies without a separate click.
    QObject::connect(dates, &DateRangeEdit::changed, box, [box] { box->setChecked(true); });
    return dates;
}

} // namespace

TfrmSettleQuery::TfrmSettleQuery(SettlementService::Kind kind, QWidget *parent)
    : ListWindow(SettlementQuery::def(kind).caption, parent), Label2(addFooterLabel()), m_kind(kind)
{
    const SettlementQuery::Def &d = SettlementQuery::def(kind);
    const QString w = d.word;
    // Numbers in the result grid are formatted through numText.
    ResultModel::setNumberFormatter(numText);
    SearchPanel *s = search();
    // The bill-date filter starts ticked, so the first search covers one month of bills; the
    // settlement-date filter further down starts unticked.
    billDates = addDates(s, d.billDate, QStringLiteral("myDate"), true);
    s->addText(QStringLiteral("单        号"), contains(d.header + QStringLiteral(".theNum")));
    // One box matches the unit by either its name or its pinyin column.
    s->addText(d.unitBox, QStringLiteral(" AND ((%1) or (%2)) ")
                              .arg(LikePattern::contains(QStringLiteral("theName")),
                                   LikePattern::contains(QStringLiteral("thePY"))));
    s->addText(QStringLiteral("联  系  人"), contains(QStringLiteral("thePro")));
    s->addText(QStringLiteral("联系电话"), contains(QStringLiteral("thePho")));
    s->addText(QStringLiteral("地        址"), contains(QStringLiteral("theAdd")));
    s->addCombo(QStringLiteral("仓库名称"), QStringLiteral(" AND (WName=?) "), filler(&DBComWare));
    s->addCombo(QStringLiteral("经  手  人"), QStringLiteral(" AND (UName=?) "), filler(&DBComStaff));
    s->addCombo(QStringLiteral("录  入  人"), QStringLiteral(" AND (IName=?) "), filler(&DBComUser));
    settleDates = addDates(s, w + QStringLiteral("款日期"), d.date, false);
    s->addCombo(w + QStringLiteral("款方式"), QStringLiteral(" AND (%1.AName=?) ").arg(d.table), filler(&DBComAccount));
    s->addCombo(w + QStringLiteral("  款  人"), QStringLiteral(" AND (%1=?) ").arg(d.person), filler(&DBComStaff));
    s->addText(QStringLiteral("备        注"), contains(d.table + QStringLiteral(".Remark")));
}

QString TfrmSettleQuery::statement(const QString &where) const
{
    return SettlementQuery::listStatement(m_kind, where);
}

void TfrmSettleQuery::arrangeColumns()
{
    const SettlementQuery::Def &d = SettlementQuery::def(m_kind);
    const QString w = d.word;
    ResultGrid *g = grid();
    // Widths are set by column caption; the unit column's caption comes from the kind's Def.
    g->setColumnWidthOf(d.unitAlias, 160);
    g->setColumnWidthOf(QStringLiteral("联系人"), 80);
    g->setColumnWidthOf(QStringLiteral("联系电话"), 120);
    g->setColumnWidthOf(QStringLiteral("地址"), 160);
    for (const QString &f : {QStringLiteral("仓库名称"), QStringLiteral("经手人"), QStringLiteral("录入人"),
                             w + QStringLiteral("款金额"), w + QStringLiteral("款方式"), w + QStringLiteral("款人"),
                             QStringLiteral("备注")})
        g->setColumnWidthOf(f, 80);
}

void TfrmSettleQuery::showTotals()
{
    // One query returns the count in column 0 and the money sum in column 1, using the same where
    // clause and bound values as the list.
    QSqlQuery q = Sql::exec(SettlementQuery::totalStatement(m_kind, Lab_where), Lab_whereValues);
    q.next();
    footer()->setText(SettlementQuery::def(m_kind).countCaption + QString::number(q.value(0).toLongLong()));
    const QVariant sum = q.value(1);
    // An SQL sum over no rows is null, so with no matches the total is left blank rather than
    // shown as 0.
    Label2->setText(SettlementQuery::def(m_kind).word + QStringLiteral("款金额：") + (sum.isNull() ? QString() : sumText(sum.toDouble())));
}
