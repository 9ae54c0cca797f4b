#pragma once
// Correcting the cost price recorded on one sales issue line (UXS_List.theJJ), from which
// the sales line list computes cost and profit. Only that one value is written: the goods'
// cost, the stock cost, the daily totals and the ledgers stay as they are.
#include "bills/entry/entry_check.h"

#include <QString>

namespace SalesCostService {

// The cost shown beside the cost price: cost price × quantity (empty texts count as 0).
QString costText(const QString &costPrice, const QString &quantity);

// Stores `costPrice` on line `lineId`. Refused with the message to show (focus field
// "cost") when the text is empty or not a number; nothing is written then.
// Throws DbError when the statement fails.
EntryCheck save(qint64 lineId, const QString &costPrice);

QString savedText();   // "商品成本修改 保存成功！"

} // namespace SalesCostService
