#pragma once
// Payment bills (付款单, table UFK) and receipt bills (收款单, table USK): money paid to a
// supplier or received from a customer against the unit's running balance, without goods.
// The save checks the bill and writes it with its balance and fund-flow postings in one
// transaction.
#include "bills/entry/entry_check.h"

#include <QString>

// A payment or receipt bill as its window hands it to the save; values are window texts.
struct MoneyBill
{
    qint64 unitId = 0;   // SUnits.ID (Lab_Units); 0: none chosen
    QString unitName;    // the unit box, saved as MName
    QString billDate;    // "yyyy-MM-dd"
    QString handler;
    QString amount;      // as typed, with its sign
    QString method;
    QString remark;
};

class MoneyBillService
{
public:
    enum Kind { Payment, Receipt };

    // The checks in the order the user meets them: the unit, the amount (not a number, or
    // zero: "-" and ".-" read as zero), the method, the handler. Fields named in the
    // refusal: "unit", "amount", "method", "handler".
    static EntryCheck check(Kind kind, const MoneyBill &bill);

    // Checks, then writes the bill (its amount with the sign as keyed, rounded to four
    // decimals; the amount in capitals of its absolute value), lowers the unit's payable
    // (payment) or receivable (receipt) by the signed amount and writes the fund-flow row.
    // Returns the bill number; a refusal comes back in *refusal with an empty number.
    // Throws DbError when a statement fails; then nothing is written.
    static QString save(Kind kind, const MoneyBill &bill, EntryCheck *refusal = nullptr);
};
