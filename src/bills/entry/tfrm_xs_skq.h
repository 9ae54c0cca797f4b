/*
 * Binds the settlement query to the sales-receipt kind and registers its export under the class
 * name.
 */
#pragma once
// Settlement query: receipts against sales issues.
#include "bills/entry/tfrm_settle_query.h"

class TfrmXS_SKQ : public TfrmSettleQuery
{
    Q_OBJECT
public:
    explicit TfrmXS_SKQ(QWidget *parent = nullptr) : TfrmSettleQuery(SettlementService::SalesReceipt, parent)
    {
        setExport(QStringLiteral("TfrmXS_SKQ"));
    }
};
