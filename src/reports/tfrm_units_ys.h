#pragma once
// Receivables ("应收查询"): what customers owe; "收款录入" starts a receipt bill.
#include "reports/tfrm_units_balance.h"

class TfrmUnits_YS : public TfrmUnitsBalance
{
    Q_OBJECT
public:
    explicit TfrmUnits_YS(QWidget *parent = nullptr) : TfrmUnitsBalance(UnitsBalance::Receivable, parent)
    {
        setExport(QStringLiteral("TfrmUnits_YS"));
    }
};
