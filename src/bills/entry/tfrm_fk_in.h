#pragma once
// Payment bill entry ("付款单"): money paid to a supplier, lowering its payable.
#include "bills/entry/tfrm_money_entry.h"

class TfrmFK_In : public TfrmMoneyEntry
{
    Q_OBJECT
public:
    explicit TfrmFK_In(QWidget *parent = nullptr) : TfrmMoneyEntry(paymentConfig(), parent) {}
};
