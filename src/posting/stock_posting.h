#pragma once
// Stock per warehouse (UKC) and the goods ledger (SList).
#include "posting/stock_batch.h"

#include <QString>
#include <QtGlobal>

class StockPosting
{
public:
    static void KC_Up(const QString &ware, qint64 goodsId, double quantity, const StockBatch &batch = {});
    static void KC_UpFillingCost(const QString &ware, qint64 goodsId, double quantity, const StockBatch &batch = {});
    static void KC_Do(const QString &ware, qint64 goodsId, double quantity, const StockBatch &batch = {});
    static double myRetKC(const QString &ware, qint64 goodsId);
    static void SaveSList(const QString &type, const QString &billNum, const QString &ware,
                          qint64 goodsId, double quantityIn, double quantityOut, double price,
                          const QString &batch = {});

private:
    // Adds `delta` to the stock row, creating it with `delta` when it is missing.
    static void addStock(const QString &ware, qint64 goodsId, double delta);
    // Adds `delta` to the batch row of batch-kept goods (none for other goods).
    static void addBatch(const QString &ware, qint64 goodsId, double delta, const StockBatch &batch);
};
