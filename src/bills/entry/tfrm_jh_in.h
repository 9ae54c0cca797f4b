#pragma once
// Purchase receipt entry ("采购入库单"): goods received from a supplier into a warehouse,
// with a payment on the spot; saved final (posted and printed) or pre-stored ("预存").
#include "bills/entry/tfrm_bill_entry.h"

class TfrmJH_In : public TfrmBillEntry
{
    Q_OBJECT
public:
    explicit TfrmJH_In(QWidget *parent = nullptr);

protected:
    void printBill(const QString &billNum) override;
};
