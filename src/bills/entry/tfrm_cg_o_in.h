#pragma once
// Purchase return entry ("采购退货单"): goods go back from a warehouse to a supplier, who
// may refund money on the spot. Saved final and printed; never pre-stored or re-opened.
#include "bills/entry/tfrm_bill_entry.h"

class TfrmCG_O_In : public TfrmBillEntry
{
    Q_OBJECT
public:
    explicit TfrmCG_O_In(QWidget *parent = nullptr);

protected:
    void printBill(const QString &billNum) override;
};
