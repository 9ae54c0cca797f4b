#pragma once
// The check the main window makes when it first shows: with the stock alarm switched on,
// is any live goods item's stock below its lowest or above its highest limit?
#include "reports/stock_query.h"

#include <QString>

namespace StockAlarm {
bool due();
// The condition the stock window appends to its fixed filter to list those items.
inline QString condition() { return StockQuery::alarmCondition(); }
}
