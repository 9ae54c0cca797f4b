#pragma once
// Builds the databases the benchmarks run on: a shop some years into its books. The
// pieces (master data, goods ledger, the build of a database file) serve every benchmark;
// ensure() builds the one of the posting benchmark.
#include <QString>

#include <functional>

namespace benchmark {
class State;
}

namespace BenchData {

inline constexpr int kWarehouses = 5;
inline constexpr int kGoods = 10000;            // each stocked in every warehouse
inline constexpr int kStockRows = kWarehouses * kGoods;   // 50,000 UKC rows
inline constexpr int kLedgerRows = 1000000;     // SList rows
inline constexpr int kReceipts = 20000;         // UJH headers
inline constexpr int kReceiptLines = 200000;    // UJH_List lines (the cost histories)
inline constexpr int kUnits = 500;

QString wareName(int i);   // i in 0..kWarehouses-1

// The head of a statement that counts i from 1 to n in a CTE named n: rows are produced
// inside the database, so a million rows take seconds.
QString counter(int n);

// kWarehouses warehouses (the first exists already), kUnits trading units of `unitType`
// and kGoods goods with sales discount `discount`.
void fillMasterData(const QString &unitType, int discount);

// kLedgerRows goods-ledger rows spread over the warehouses and goods.
void fillLedger();

// Creates <appPath>Data/db.edb unless it exists: the schema, then `fill` in one
// transaction, then ANALYZE. Returns false with a message on failure.
bool build(const QString &appPath, const std::function<void()> &fill, QString *message);

// Creates the posting benchmark's database (the data above) unless it exists.
bool ensure(const QString &appPath, QString *message);

// Runs `step` once per benchmark iteration, timed by hand (for UseManualTime), after
// `prepare` which is not timed. A DbError, or a non-empty text returned by `step`, skips
// the benchmark with that text. Sets the "lines" counter; returns the mean in ms, 0 when
// no iteration ran.
double timeSteps(benchmark::State &state, int lines, const std::function<void()> &prepare,
                 const std::function<QString()> &step);

} // namespace BenchData
