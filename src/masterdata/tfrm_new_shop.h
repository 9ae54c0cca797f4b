#pragma once
// Quick-add of a goods item from a bill window ("商品录入"). The opener puts the code the
// user typed into the code field; the new item is handed to the opener's target.
#include "masterdata/tfrm_goods_entry.h"

class NewShopTarget;

class TfrmNewShop : public TfrmGoodsEntry
{
    Q_OBJECT
public:
    explicit TfrmNewShop(QWidget *parent = nullptr);

    QString modeTag;                       // "jh", "cgth", "xs", "xsth", "db", "bs", "by", "cz", "czrk"
    NewShopTarget *target = nullptr;       // receives the new item; may stay unset
    int newId() const { return m_newId; }

protected:
    void showEvent(QShowEvent *event) override;
    void mySave() override;

private:
    int m_newId = 0;
};
