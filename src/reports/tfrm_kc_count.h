#pragma once
// "修改库存数量": the quantity of one stock row; the difference goes to the goods ledger.
#include "reports/tfrm_kc_value.h"

class TfrmKC_Count : public TfrmKCValue
{
    Q_OBJECT
public:
    explicit TfrmKC_Count(QWidget *parent = nullptr);

protected:
    SaveResult save(const QString &text) override;
};
