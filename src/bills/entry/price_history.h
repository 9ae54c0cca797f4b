#pragma once
// Earlier prices of one goods item with one trading unit: the lines of the live purchase
// receipts ("CG") or sales issues ("XS") of that unit for those goods, newest first.
#include "bills/entry/lookup_modes.h"

namespace PriceHistory {

// Columns: 采购日期 / 销售日期, 单号, 商品编码, 商品名称, 规格, 单位, 单价, 数量, 金额.
// An unknown kind gives an empty statement.
LookupStatement statement(const QString &kind, qint64 unitId, qint64 goodsId);

} // namespace PriceHistory
