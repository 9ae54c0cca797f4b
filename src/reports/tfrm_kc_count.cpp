/*
 * Quantity correction of one stock row: "-." lets a minus sign and a decimal point be typed
 * besides digits, and save passes the text to StockQuery::changeCount.
 */
#include "reports/tfrm_kc_count.h"
#include "reports/stock_query.h"

TfrmKC_Count::TfrmKC_Count(QWidget *parent) : TfrmKCValue(StockQuery::countCaption(), QStringLiteral("-."), parent) {}

SaveResult TfrmKC_Count::save(const QString &text) { return StockQuery::changeCount(rowId, text); }
