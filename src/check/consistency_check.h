#pragma once
// Reads the books and reports, rule by rule, the rows that break them: stock against the
// goods ledger, stock held at cost 0 for goods that have a cost, the ledger's running
// stock row by row, the ledger and the fund-flow log against the bills that wrote them,
// the trading units' balances against their bills, bill headers against their lines and
// settlement rows, the amount in capitals, unique bill numbers, lines and settlement rows
// without a header, and the database file's own check.
//
// Everything is read in one state of the books, even while another workstation saves: a
// read transaction on the program's connection, which reads the goods ledger and the
// smaller tables, shared with a second connection that reads the bill tables in a thread
// of its own at the same time (storage/shared_read.h; alone on the program's connection
// inside a caller's transaction). The file check, which needs no such state, runs beside
// them on a connection of its own. Nothing is written. The big tables are read once for
// all the rules that need them: the goods ledger in the order it was written, and each
// bill table with its lines and settlement rows summed per bill number.
// The statements are plain SQL for every engine the program runs on; the file check is the
// engine's own, and is skipped where the program keeps no database file.
#include <functional>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct CheckRule
{
    QString caption;             // what must hold, as the shopkeeper reads it
    qint64 count = 0;            // rows that break it
    QStringList columns;         // headings of the rows
    QList<QVariantList> rows;    // the first breaking rows, at most the limit asked for
    bool skipped = false;        // not run on this database engine
    bool holds() const { return count == 0; }
};

namespace ConsistencyCheck {

// Told before each rule (index 0, 1, ...) and once at the end (index == count).
using Progress = std::function<void(int index, int count)>;

// Runs every rule, in a fixed order, keeping at most `rowLimit` breaking rows per rule.
// A unit's balances are proved against its opening (UnitOpenings) plus its bills.
// A rule whose statements fail (a damaged file) is reported broken with the error.
QList<CheckRule> run(int rowLimit = 200, const Progress &progress = {});

// True when every rule holds.
bool allHold(const QList<CheckRule> &rules);

// The report as text: one line per rule with "✓" or the count of breaking rows, each
// breaking rule followed by its rows (tab-separated, headed by its columns).
QString report(const QList<CheckRule> &rules);

} // namespace ConsistencyCheck
