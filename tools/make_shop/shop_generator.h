#pragma once
// Builds a shop some years into its books: master data, then every working day's bills of
// every kind (purchases, returns, sales, transfers, losses, surpluses, assembly, payments,
// receipts), some stored unposted, some deleted later, some settled in parts later.
//
// The day is simulated in memory (stock, costs, balances, numbering) and its rows are
// written in bulk, one transaction per month, exactly as the save, settlement and
// deletion services would have written them: the same tables, columns, texts, rounding,
// row order within each table and numbering.
#include <QString>
#include <QtGlobal>

#include <functional>

struct ShopOptions
{
    int years = 5;
    quint64 seed = 1;
    double scale = 1.0;          // 1: 20,000 goods, 3,000 units, 50,000 bills a year
    QString firstDay = QStringLiteral("2021-01-01");
    std::function<void(const QString &)> progress;   // one line of progress; may be empty
    bool statistics = true;      // gather the planner's statistics at the end, as the program does after an import
};

struct ShopSummary
{
    qint64 bills = 0;                  // headers written, all kinds
    qint64 lines = 0;                  // bill lines, all kinds
    QString lastDay;                   // the last working date of the books
};

namespace ShopGenerator {

// Fills the database open on the program's connection (a new, empty one, as
// Database::create makes it) and returns what the checks need. Throws DbError.
ShopSummary fill(const ShopOptions &options);

} // namespace ShopGenerator
