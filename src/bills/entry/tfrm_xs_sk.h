#pragma once
// Settlement dialog: receiving what is open on a sales issue.
#include "bills/entry/tfrm_settle.h"

class TfrmXS_SK : public TfrmSettle
{
    Q_OBJECT
public:
    explicit TfrmXS_SK(QWidget *parent = nullptr) : TfrmSettle(SettlementService::SalesReceipt, parent) {}
};
