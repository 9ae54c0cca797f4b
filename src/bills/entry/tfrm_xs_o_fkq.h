#pragma once
// Settlement query: payments made against sales returns.
#include "bills/entry/tfrm_settle_query.h"

class TfrmXS_O_FKQ : public TfrmSettleQuery
{
    Q_OBJECT
public:
    explicit TfrmXS_O_FKQ(QWidget *parent = nullptr) : TfrmSettleQuery(SettlementService::SalesReturnPayment, parent)
    {
        setExport(QStringLiteral("TfrmXS_O_FKQ"));
    }
};
