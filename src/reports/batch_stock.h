#pragma once
// The batch stock query ("批次库存查询") and the near-expiry alarm ("近效期预警"): the
// batches of live goods kept by batch that hold stock, in the signed-in user's warehouses,
// earliest expiry first, with the days left and the value at the stock row's cost.
#include "reports/stock_query.h"

#include <QString>
#include <QVariantList>

namespace BatchStock {

// The list; its values are StockQuery::scopeValues() followed by the filter's.
QString listStatement(const QString &where);

// Batches that expire within the shop's days ahead (myExpDays) of the working date, or
// have expired: the condition and its value.
QString nearExpiryCondition();
QVariantList nearExpiryValues();
// True when some batch with stock is near its expiry (the start-up alarm).
bool due();

// The days from the working date to `expiry` (negative: expired); none without a date.
QString daysLeftText(const QString &expiry);
QString daysLeftCaption();   // "剩余天数"

// Rows, quantity and value at cost of the list.
StockQuery::Totals totals(const QString &where, const QVariantList &filterValues);

} // namespace BatchStock
