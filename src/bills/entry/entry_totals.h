#pragma once
// Totals of a bill's lines as the entry windows show and save them: the amounts and the
// quantities of the lines that have goods, an amount and a quantity in the goods' base
// units. A text that is not a number counts as 0 here (the save refuses it with its own
// message).
#include "bills/entry/entry_line.h"

struct EntryTotals
{
    double amount = 0;
    double quantity = 0;

    static EntryTotals of(const EntryLines &lines);
    // Reads a number typed in a window; empty or not a number gives 0.
    static double number(const QString &text);

    // A line's figures in its goods' base unit, as the books keep them: the keyed quantity
    // times the unit's factor and the keyed price divided by it.
    static double factor(const EntryLine &line);   // 1 when the line has none
    static double baseQuantity(const EntryLine &line);
    static double basePrice(const EntryLine &line);
};
