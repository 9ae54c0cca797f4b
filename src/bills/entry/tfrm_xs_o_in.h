#pragma once
// Sales return entry ("销售退货单"): goods come back from a customer into a warehouse, and
// money may be paid back on the spot. Saved final and printed; never pre-stored or re-opened.
#include "bills/entry/tfrm_bill_entry.h"

class TfrmXS_O_In : public TfrmBillEntry
{
    Q_OBJECT
public:
    explicit TfrmXS_O_In(QWidget *parent = nullptr);

protected:
    void printBill(const QString &billNum) override;
};
