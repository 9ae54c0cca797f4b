#pragma once
// The batch a stock movement of batch-kept goods moves: its number (批号, empty: the stock
// without a number) and, for goods entering, the production and expiry dates a new batch
// row takes ("yyyy-MM-dd", empty when not known). Goods not kept by batch ignore it.
#include <QString>

struct StockBatch
{
    QString number;
    QString made;
    QString expiry;
};
