#pragma once
// The stock query ("商品库存查询"): the stock rows (UKC) of live goods joined with the goods
// register, limited to the signed-in user's warehouses, and the hand corrections of one
// stock row (its quantity, its cost price, its removal).
#include "masterdata/save_result.h"

#include <QString>
#include <QVariantList>

namespace StockQuery {

// The option buttons beside the search group.
enum Show { All, Negative, Zero, Positive, Unsold };
QString showCondition(Show show);   // appended after the search group's conditions

// A stock row in alarm: below its goods' lowest or above their highest stock.
QString alarmCondition();

// " AND (WName IN (?, ...))" when the user is limited to some warehouses (myCKList),
// else empty; scopeValues() are the names bound to it.
QString scope();
QVariantList scopeValues();

// The list; its values are scopeValues() followed by the filter's.
QString listStatement(const QString &where);
// The column that repeats 库存数量 for showing it in the goods' units ("3箱5瓶").
QString unitsCountCaption();   // "多单位数量"

struct Totals
{
    qint64 rows = 0;
    double count = 0;    // sum of the quantities
    double amount = 0;   // sum of quantity x cost price
};
Totals totals(const QString &where, const QVariantList &filterValues);
// Runs a statement selecting the row count, the quantity and the amount, and reads them.
Totals totalsOf(const QString &statement, const QVariantList &values);

// "修改库存数量": sets the quantity of stock row `id` (empty text: 0) and writes the
// difference to the goods ledger as "修改库存", priced at the row's cost, in one transaction.
SaveResult changeCount(qint64 id, const QString &text);
// "修改成本单价": sets the cost price of stock row `id` (empty text: 0); the goods' own cost
// and the ledger are not touched.
SaveResult changePrice(qint64 id, const QString &text);
// "删除": removes stock row `id`; the ledger keeps its rows.
void remove(qint64 id);

inline constexpr int ValueMax = 10;   // the quantity and price fields
QString countCaption();               // "库存数量"
QString priceCaption();               // "成本单价"
QString nonZeroWarning();             // "库存数量 不为零，请谨慎删除！"

} // namespace StockQuery
