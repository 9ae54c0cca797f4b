#pragma once
// Goods entry ("商品录入") and edit ("商品修改").
#include "masterdata/tfrm_goods_entry.h"

class QCheckBox;

class TfrmShop_In : public TfrmGoodsEntry
{
    Q_OBJECT
public:
    explicit TfrmShop_In(QWidget *parent = nullptr);

    // "0": a new goods item; otherwise the ID of the item being edited.
    QString Lab_ID = QStringLiteral("0");
    // Edit mode: loads the item, unticks and hides the check boxes.
    void setupEdit(int id);

    QCheckBox *keepAdding() const { return m_keep; }
    QCheckBox *sameSpec() const { return m_sameSpec; }
    QCheckBox *sameUnit() const { return m_sameUnit; }

signals:
    void saved();   // after an edit was saved: the goods list refreshes

protected:
    void showEvent(QShowEvent *event) override;
    void mySave() override;

private:
    QCheckBox *m_keep, *m_sameSpec, *m_sameUnit;
    bool m_prepared = false;
};
