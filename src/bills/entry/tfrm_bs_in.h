#pragma once
// Loss entry ("商品报损单"): goods written off out of a warehouse.
#include "bills/entry/tfrm_stock_bill_entry.h"

class TfrmBS_In : public TfrmStockBillEntry
{
    Q_OBJECT
public:
    explicit TfrmBS_In(QWidget *parent = nullptr);
};
