#pragma once
// Purchase receipt (采购入库单): the checks before a save, the save with all its postings in
// one transaction, and the reading back of a pre-stored bill for re-editing.
#include "bills/entry/entry_bill.h"
#include "bills/entry/entry_check.h"

class PurchaseReceiptService
{
public:
    // The checks in the order the user meets them; the first failure is returned.
    static EntryCheck check(const EntryBill &bill);

    // Checks, then writes header, lines (numbered 1, 2, ... in grid order) and, for a final
    // bill, stock, goods ledger, payment, payable and fund-flow rows and the goods' cost;
    // the goods' last supplier and purchase price (when the shop setting says so) in any case.
    // Returns the bill number; a refused check comes back in *refusal with an empty number.
    // Throws DbError when a statement fails; then nothing is written.
    static QString save(const EntryBill &bill, EntryCheck *refusal = nullptr);

    // A pre-stored bill for re-editing: header fields and lines in their keyed order.
    // False when the bill does not exist.
    static bool load(const QString &billNum, EntryBill *bill);
};
