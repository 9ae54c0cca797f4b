#pragma once
// Receipt bill entry ("收款单"): money received from a customer, lowering its receivable.
#include "bills/entry/tfrm_money_entry.h"

class TfrmSK_In : public TfrmMoneyEntry
{
    Q_OBJECT
public:
    explicit TfrmSK_In(QWidget *parent = nullptr) : TfrmMoneyEntry(receiptConfig(), parent) {}
};
