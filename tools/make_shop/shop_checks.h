#pragma once
// Consistency checks of a shop's books, run on the database open on the program's
// connection. Each finding is one line "<check>: <what is wrong>"; none means the books
// hold together:
//   stock      UKC.theCount = Σ (ICount − OCount) of the goods ledger, per warehouse × goods
//   ledger     every ledger row's WCount is the running stock after it; every posted bill
//              has one ledger row per line and movement (two for a transfer), a deleted
//              one as many reversal rows, a pre-stored one none; no row belongs to no bill
//   fund flow  every settlement row of a bill has its fund-flow row of the same amount, a
//              deleted bill one reversal row per settlement row; payment and receipt bills
//              one row each (two when deleted)
//   balances   each unit's payable / receivable = opening + what its live bills left open
//   totals     header totals = Σ lines; open = total − paid = total − Σ settlement rows
//   texts      no NULL in any column of the tables the shop's work writes
//   numbering  bill numbers unique per table and prefix + "yymmdd" + "-" + the sequence of
//              the working date; goods codes likewise without prefix
#include "shop_generator.h"

#include <QStringList>

namespace ShopChecks {

QStringList run(const QHash<qint64, ShopSummary::Opening> &openings);

} // namespace ShopChecks
