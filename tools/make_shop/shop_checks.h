#pragma once
// Checks of a generated shop's books, run on the database open on the program's
// connection. Each finding is one line "<check>: <what is wrong>"; none means the books
// hold together:
//   check      every rule of the program's consistency check (ConsistencyCheck): stock,
//              ledger and fund flow against the bills, units' balances against their
//              openings and bills, header totals, settlements, numbers unique, the file
//   ledger     every ledger row's WCount is the running stock after it
//   texts      no NULL in any column of the tables the shop's work writes
//   numbering  bill numbers are prefix + "yymmdd" + "-" + the sequence of the working
//              date; goods codes likewise without prefix
#include <QStringList>

namespace ShopChecks {

QStringList run();

} // namespace ShopChecks
