#pragma once
// Settlement query: payments made against purchase receipts.
#include "bills/entry/tfrm_settle_query.h"

class TfrmJH_FKQ : public TfrmSettleQuery
{
    Q_OBJECT
public:
    explicit TfrmJH_FKQ(QWidget *parent = nullptr) : TfrmSettleQuery(SettlementService::PurchasePayment, parent)
    {
        setExport(QStringLiteral("TfrmJH_FKQ"));
    }
};
