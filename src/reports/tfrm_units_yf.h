#pragma once
// Payables ("应付查询"): what the shop owes suppliers; "付款录入" starts a payment bill.
#include "reports/tfrm_units_balance.h"

class TfrmUnits_YF : public TfrmUnitsBalance
{
    Q_OBJECT
public:
    explicit TfrmUnits_YF(QWidget *parent = nullptr) : TfrmUnitsBalance(UnitsBalance::Payable, parent)
    {
        setExport(QStringLiteral("TfrmUnits_YF"));
    }
};
