#pragma once
// The fund-flow log ("资金流动日志"): the money journal UList, newest event first, with
// the totals of income, expense and their balance.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace FundFlowLog {

// Every type the postings write, the filter's drop-down items.
const QStringList &types();

// The condition of the date box, " AND (theDate Between ? AND ?)".
QString datesCondition();

// Newest event first; with the dates in `where`, the period's rows found through the index
// on the date and sorted, never every row walked by ID.
QString listStatement(const QString &where);

struct Totals
{
    qint64 rows = 0;
    double in = 0;
    double out = 0;
};
Totals totals(const QString &where, const QVariantList &values);

} // namespace FundFlowLog
