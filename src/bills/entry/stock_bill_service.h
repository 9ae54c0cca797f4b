#pragma once
// Transfers (商品调拨单), losses (商品报损单) and surpluses (商品报溢单): bills that move
// goods without a trading unit and without money. The checks before a save and the save
// with its stock and goods-ledger postings in one transaction. A saved stock bill is final.
#include "bills/entry/entry_check.h"
#include "bills/entry/stock_bill.h"

class StockBillService
{
public:
    enum class Kind { Transfer, Loss, Surplus };

    // The checks in the order the user meets them; the first failure is returned. Focus
    // fields: "grid", "ware" (the warehouse, or the outgoing one), "wareIn", "handler".
    static EntryCheck check(Kind kind, const StockBill &bill);

    // Checks, then writes the header (totals computed from the lines), the lines numbered
    // 1, 2, ... in grid order, and per line the stock and ledger postings: out of the
    // warehouse for a loss, into it for a surplus, out of one and into the other for a
    // transfer. No cost, price or balance changes. Returns the bill number; a refused check
    // comes back in *refusal with an empty number. Throws DbError when a statement fails;
    // then nothing is written.
    static QString save(Kind kind, const StockBill &bill, EntryCheck *refusal = nullptr);
};
