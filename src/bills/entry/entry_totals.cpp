/*
 * Reads the number texts of a bill, totals its lines and converts keyed figures into the goods'
 * base unit. A unit factor that is missing or not positive counts as 1.
 */
#include "bills/entry/entry_totals.h"
#include "posting/num_text.h"
#include "storage/sql.h"

double EntryTotals::number(const QString &text)
{
    double v = 0;
    if (!parseNumber(text, &v))
        return 0;
    return v;
}

EntryTotals EntryTotals::of(const EntryLines &lines)
{
    EntryTotals t;
    for (const EntryLine &l : lines) {
        // Lines with no goods, or with an empty amount or quantity, are left out of both totals.
        if (l.goodsId == 0 || l.amount.isEmpty() || l.quantity.isEmpty())
            continue;
        t.amount += number(l.amount);
        t.quantity += baseQuantity(l);
    }
    return t;
}

double EntryTotals::factor(const EntryLine &line)
{
    // Example: a factor of "12" with quantity "2" gives 24 base units, and a price of "36" gives 3
    // per base unit. A factor that is empty, 0 or negative gives 1.
    const double f = number(line.factor);
    return f > 0 ? f : 1;
}

double EntryTotals::baseQuantity(const EntryLine &line) { return number(line.quantity) * factor(line); }

// To the four decimals of the money columns, as the ledger keeps prices.
double EntryTotals::basePrice(const EntryLine &line) { return Sql::money(number(line.price) / factor(line)); }
