#pragma once
// Transfer entry ("商品调拨单"): goods move out of one warehouse into another.
#include "bills/entry/tfrm_stock_bill_entry.h"

class TfrmDB_In : public TfrmStockBillEntry
{
    Q_OBJECT
public:
    explicit TfrmDB_In(QWidget *parent = nullptr);
};
