#pragma once
// Settlement dialog: receiving the refund still open on a purchase return.
#include "bills/entry/tfrm_settle.h"

class TfrmCG_O_SK : public TfrmSettle
{
    Q_OBJECT
public:
    explicit TfrmCG_O_SK(QWidget *parent = nullptr) : TfrmSettle(SettlementService::PurchaseReturnReceipt, parent) {}
};
