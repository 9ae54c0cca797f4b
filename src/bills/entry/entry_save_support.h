#pragma once
// What the saves of the goods bills share: the lines that hold goods, the money figures
// derived from the lines and the paid box, and reading a bill's lines back.
#include "bills/entry/entry_bill.h"

namespace EntrySave {

// The lines with goods, in grid order.
EntryLines goodsLines(const EntryBill &bill);

struct Money
{
    double total = 0;        // sum of the line amounts
    double quantity = 0;     // sum of the line quantities
    double paid = 0;         // paid / received now
    double outstanding = 0;  // total - paid
};
Money money(const EntryBill &bill);

// A number text of a window as a value to bind; empty counts as 0.
double value(const QString &text);

// Lines of a bill read back for re-editing, ordered by their line number. `statement`
// selects 商品编码, 商品名称, 规格型号, 单位, 单价, [折扣,] 数量, 金额, 备注, SID with the
// bill number bound.
EntryLines readLines(const QString &statement, const QString &billNum);

} // namespace EntrySave
