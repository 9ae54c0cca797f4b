#pragma once
// Receivables (应收) and payables (应付) of the trading units: the list of every live unit on
// the customer side (receivables: every type but "供应商") or the supplier side (payables:
// every type but "客户"), newest first, whatever its balance, and the total of the balances.
// Units of type "两者皆是" are on both sides.
#include <QString>

namespace UnitsBalance {

enum Side { Receivable, Payable };

// The amount column's alias: "应收金额" / "应付金额".
QString amountAlias(Side side);
// Columns 单位类型, 单位名称, 联系人, 联系电话, 地址, 备注, the amount, ID; `where` is appended
// to the fixed condition.
QString listStatement(Side side, const QString &where);
// One row: the count of units and the sum of their balances (NULL when no unit matches).
QString totalStatement(Side side, const QString &where);

} // namespace UnitsBalance
