#pragma once
// Settlement dialog: paying back what is open on a sales return.
#include "bills/entry/tfrm_settle.h"

class TfrmXS_O_FK : public TfrmSettle
{
    Q_OBJECT
public:
    explicit TfrmXS_O_FK(QWidget *parent = nullptr) : TfrmSettle(SettlementService::SalesReturnPayment, parent) {}
};
