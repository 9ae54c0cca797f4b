#pragma once
// The purchase and sales statistics: the lines of one bill kind's live bills (pre-stored
// ones included) summed by one chosen attribute: quantity "数量" and amount "金额".
#include <QString>
#include <QStringList>

namespace BillStatistics {

enum Which { Purchase, PurchaseReturn, Sales, SalesReturn };

struct Kind
{
    QString caption;     // "采购入库统计"
    QString dateLabel;   // "采购日期"
    QString unitLabel;   // "供应商" / "客户名称"
    QString head;        // UJH
    QString lines;       // UJH_List
};
const Kind &kind(Which which);

struct Grouping
{
    QString expression;   // SUnits.theName, UJH.myDate, ...
    QString caption;      // the grid title of the group column
};
// The drop-down items, in order; the first-shown default is the unit label.
QStringList groupingItems(const Kind &k);
// The grouping of a drop-down text, compared exactly; "录入人" may be typed although it is
// not listed; any other text keeps the default (the trading unit).
Grouping grouping(const Kind &k, const QString &text);

// The whole statement with the filter (conditions on the bill kind's tables) in place.
QString statement(const Kind &k, const Grouping &g, const QString &where);

} // namespace BillStatistics
