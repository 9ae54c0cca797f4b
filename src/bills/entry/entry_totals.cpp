#include "bills/entry/entry_totals.h"
#include "posting/num_text.h"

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
        if (l.goodsId == 0 || l.amount.isEmpty() || l.quantity.isEmpty())
            continue;
        t.amount += number(l.amount);
        t.quantity += number(l.quantity);
    }
    return t;
}
