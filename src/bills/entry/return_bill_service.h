#pragma once
// Purchase returns (采购退货单: goods go back to a supplier, who may refund on the spot)
// and sales returns (销售退货单: goods come back from a customer, who may be paid back on
// the spot): the checks before a save and the save with all its postings in one
// transaction. A return bill is final when saved; it is never pre-stored or re-opened.
#include "bills/entry/entry_bill.h"
#include "bills/entry/entry_check.h"

class ReturnBillService
{
public:
    enum class Kind { Purchase, Sales };

    // The checks in the order the user meets them; the first failure is returned. The
    // purchase return refuses goods the warehouse does not hold (unless negative stock is
    // allowed); the sales return checks no stock.
    static EntryCheck check(Kind kind, const EntryBill &bill);

    // Checks, then writes the header, the lines (numbered 1, 2, ... in grid order) with
    // their stock and goods-ledger postings, the money row of the amount settled now, the
    // unit's payable (purchase) or receivable (sales) shrinking by the open amount, and the
    // fund-flow row. No goods price and no cost changes. Returns the bill number; a refused
    // check comes back in *refusal with an empty number. Throws DbError when a statement
    // fails; then nothing is written.
    static QString save(Kind kind, const EntryBill &bill, EntryCheck *refusal = nullptr);

    // The two saves as the entry windows name them.
    static QString savePurchase(const EntryBill &bill, EntryCheck *refusal);
    static QString saveSales(const EntryBill &bill, EntryCheck *refusal);
};
