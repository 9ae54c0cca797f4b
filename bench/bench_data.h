#pragma once
// Builds the database the posting benchmark runs on: a shop some years into its books.
#include <QString>

namespace BenchData {

inline constexpr int kWarehouses = 5;
inline constexpr int kGoods = 10000;            // each stocked in every warehouse
inline constexpr int kStockRows = kWarehouses * kGoods;   // 50,000 UKC rows
inline constexpr int kLedgerRows = 1000000;     // SList rows
inline constexpr int kReceipts = 20000;         // UJH headers
inline constexpr int kReceiptLines = 200000;    // UJH_List lines (the cost histories)
inline constexpr int kUnits = 500;

QString wareName(int i);   // i in 0..kWarehouses-1

// Creates <appPath>Data/db.edb with the data above unless it exists. Returns false with
// a message on failure.
bool ensure(const QString &appPath, QString *message);

} // namespace BenchData
