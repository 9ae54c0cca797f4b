#pragma once
// Surplus entry ("商品报溢单"): goods found over and written into a warehouse.
#include "bills/entry/tfrm_stock_bill_entry.h"

class TfrmBY_In : public TfrmStockBillEntry
{
    Q_OBJECT
public:
    explicit TfrmBY_In(QWidget *parent = nullptr);
};
