#pragma once
// Settlement query: refunds received against purchase returns.
#include "bills/entry/tfrm_settle_query.h"

class TfrmCG_O_SKQ : public TfrmSettleQuery
{
    Q_OBJECT
public:
    explicit TfrmCG_O_SKQ(QWidget *parent = nullptr) : TfrmSettleQuery(SettlementService::PurchaseReturnReceipt, parent)
    {
        setExport(QStringLiteral("TfrmCG_O_SKQ"));
    }
};
