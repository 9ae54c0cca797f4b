#pragma once
// The assembly bill (拆装单): goods taken out of one warehouse turned into other goods put
// into a warehouse, parts into a set or a set into parts. The checks before a save and
// the save with its stock, goods-ledger and cost postings in one transaction. A saved
// assembly bill is final.
#include "bills/entry/entry_check.h"
#include "bills/entry/stock_bill.h"

class AssemblyService
{
public:
    // The checks in the order the user meets them; the first failure is returned. Focus
    // fields: "grid" (goods out), "gridIn" (goods in), "ware", "wareIn", "handler". The
    // stock check comes before the warehouse check: with no outgoing warehouse every
    // line with a quantity is short (unless negative stock is allowed).
    static EntryCheck check(const StockBill &bill);

    // Checks, then writes the outgoing lines with their stock and ledger postings, the
    // incoming lines with theirs and the cost update of the incoming goods in their
    // warehouse (as for a purchase), and the header last. Lines of each side are numbered
    // 1, 2, ... in grid order. Returns the bill number; a refused check comes back in
    // *refusal with an empty number. Throws DbError when a statement fails; then nothing
    // is written.
    static QString save(const StockBill &bill, EntryCheck *refusal = nullptr);
};
