#pragma once
// Sales issue entry ("销售出库单"): goods leaving a warehouse to a customer, with an
// amount received on the spot; discount per line, stock check, till receipt print.
#include "bills/entry/tfrm_bill_entry.h"

class TfrmXS_In : public TfrmBillEntry
{
    Q_OBJECT
public:
    explicit TfrmXS_In(QWidget *parent = nullptr);

    QCheckBox *CheckBox3;    // "打印小票"

    void Edit1Change();

protected:
    void printBill(const QString &billNum) override;
    void reEditLoaded() override;
};
