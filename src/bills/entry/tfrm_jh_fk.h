#pragma once
// Settlement dialog: paying what is open on a purchase receipt.
#include "bills/entry/tfrm_settle.h"

class TfrmJH_FK : public TfrmSettle
{
    Q_OBJECT
public:
    explicit TfrmJH_FK(QWidget *parent = nullptr) : TfrmSettle(SettlementService::PurchasePayment, parent) {}
};
