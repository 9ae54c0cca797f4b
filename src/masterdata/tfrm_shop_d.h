#pragma once
// "商品导入": goods from a spreadsheet, with their quantities as opening stock of one
// warehouse when "保存库存" is ticked.
#include "masterdata/tfrm_sheet_import.h"

class QCheckBox;
class QComboBox;

class TfrmShop_D : public TfrmSheetImport
{
    Q_OBJECT
public:
    explicit TfrmShop_D(QWidget *parent = nullptr);

    QComboBox *wareCombo() const { return m_ware; }
    QCheckBox *saveStockBox() const { return m_saveStock; }

protected:
    ImportResult runImport(const ImportProgress &progress) override;
    void focusField(const QString &field) override;

private:
    QComboBox *m_ware;
    QCheckBox *m_saveStock;
};
