/*
 * Derives a till sale's figures from its lines and payments. Line amounts add up to the total, and
 * payments add up to what was handed. The change is taken back off cash to give what each method
 * actually pays.
 */
#include "bills/retail/retail_sale.h"
#include "bills/retail/retail_service.h"
#include "storage/sql.h"

#include <algorithm>

double RetailLine::amount() const
{
    // Example: price 12.5, quantity 3 and discount 90 give 12.5 × 3 × 90 / 100 = 33.75.
    return Sql::cents(price * quantity * discount / 100);
}

double RetailSale::total() const
{
    double t = 0;
    for (const RetailLine &l : lines)
        t += l.amount();
    return Sql::money(t);
}

double RetailSale::quantity() const
{
    double q = 0;
    for (const RetailLine &l : lines)
        q += l.quantity;
    return Sql::money(q);
}

double RetailSale::handed() const
{
    double h = 0;
    for (const RetailPayment &p : payments)
        h += p.amount;
    return Sql::money(h);
}

double RetailSale::cashHanded() const
{
    // Only the first cash entry is read; checkPayment lets each method appear once.
    for (const RetailPayment &p : payments)
        if (p.method == RetailService::cashMethod())
            return Sql::money(p.amount);
    return 0;
}

double RetailSale::change() const
{
    // Example: handed 50 on a total of 47.3 gives change 2.7; handing less than the total gives 0,
    // not a negative change.
    return std::max(0.0, Sql::money(handed() - total()));
}

QList<RetailPayment> RetailSale::settled() const
{
    QList<RetailPayment> out;
    const double change = this->change();
    for (RetailPayment p : payments) {
        // Example: cash 50, card 0 and change 2.7 leave cash at 47.3, and the card entry is
        // dropped.
        if (p.method == RetailService::cashMethod())
            p.amount -= change;
        p.amount = Sql::money(p.amount);
        if (p.amount != 0)
            out.append(p);
    }
    return out;
}
