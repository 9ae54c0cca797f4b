#pragma once
// The stock check of the bills that take goods out of a warehouse (purchase return,
// transfer, loss, assembly): unless negative stock is allowed (the shop setting myFKC),
// a line is refused when its goods would go below zero in the warehouse. Every line of
// the same goods counts, so goods standing on two lines cannot take twice what is there.
#include "bills/entry/entry_check.h"
#include "bills/entry/entry_line.h"

namespace StockCheck {

// The first line, in grid order, whose goods' stock in `ware` minus the quantities of that
// goods on this and the earlier lines is below zero: "商品 <code> <name> 库存不足，不能出库！"
// with the focus on `field`, the line's row and `column`. Passes when myFKC is on.
EntryCheck firstShort(const QString &ware, const EntryLines &lines, const QString &field, int column);

} // namespace StockCheck
