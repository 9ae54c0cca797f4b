#pragma once
// "修改成本单价": the cost price of one stock row.
#include "reports/tfrm_kc_value.h"

class TfrmKC_Price : public TfrmKCValue
{
    Q_OBJECT
public:
    explicit TfrmKC_Price(QWidget *parent = nullptr);

protected:
    SaveResult save(const QString &text) override;
};
