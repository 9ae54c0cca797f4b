/*
 * Cost price correction of one stock row: only "." may be typed besides digits, and save passes
 * the text to StockQuery::changePrice.
 */
#include "reports/tfrm_kc_price.h"
#include "reports/stock_query.h"

TfrmKC_Price::TfrmKC_Price(QWidget *parent) : TfrmKCValue(StockQuery::priceCaption(), QStringLiteral("."), parent) {}

SaveResult TfrmKC_Price::save(const QString &text) { return StockQuery::changePrice(rowId, text); }
