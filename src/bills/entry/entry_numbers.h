#pragma once
// Number texts of a bill before it is saved. The inputs take only digits and "." from the
// keyboard, so a text can still be no number ("." or "1.2.3", or anything pasted); such a
// text is refused with the field and the line named, before anything is written.
#include "bills/entry/entry_check.h"
#include "bills/entry/entry_line.h"

namespace EntryNumbers {

// Grid columns of the number cells, for the focus of a refusal.
struct Columns
{
    int price = 5;
    int discount = -1;   // -1: the grid has no discount column
    int quantity = 6;
    int amount = 7;
};

// The first line with goods whose quantity is empty ("第 n 行 数量 不能为空"), or whose
// price, discount, quantity or amount is not a number. Every goods bill with a quantity
// column runs its lines through this check; columns.quantity < 0 only for a grid without one.
EntryCheck checkLines(const EntryLines &lines, const Columns &columns);
// A money box: "<caption> 不是有效的数字".
EntryCheck checkBox(const QString &text, const QString &caption, const QString &field);

} // namespace EntryNumbers
