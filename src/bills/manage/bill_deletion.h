#pragma once
// Deleting a bill: its header row is flagged deleted (theDel = "是") and what saving it
// posted is undone by the data module's routines: stock per warehouse with a goods-ledger
// row per movement, the trading unit's payable or receivable, and a fund-flow row for
// every payment or receipt. Lines, settlement rows and earlier ledger and fund-flow rows
// stay as they are; a pre-stored purchase receipt or sales issue was never posted and is
// only flagged.
//
// What is reversed is read from the database by the bill number inside the one
// transaction of the deletion: the header (pre-stored flag, unit, open amount,
// warehouses), the lines in the order they were written and the settlement rows. A bill
// already deleted is never reversed a second time.
#include "bills/manage/bill_kind.h"

#include <QString>

namespace BillDeletion {

// The question asked before a deletion, and its caption.
QString question();   // "确认要删除吗？该删除将不可恢复！"
QString caption();    // "删除"

// The signed-in user may delete bills (the right myD is not "否").
bool allowed();

// Deletes bill `billNum` of `kind` with its reversal, in one transaction. Returns true
// when the bill was flagged now; false, with nothing written, when no undeleted bill of
// that number exists. Throws DbError when a statement fails; then nothing is written.
bool remove(BillKind kind, const QString &billNum);

} // namespace BillDeletion
