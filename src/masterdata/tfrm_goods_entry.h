#pragma once
// The goods card shared by the goods entry dialog and the quick-add dialog: the group of
// fields in their tab order, laid out by whether stock alarms are on (the two stock
// fields are shown only then), the base unit's barcode, the grid of the more units, and
// the buttons "保存" and "退出".
#include "masterdata/goods_service.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmGoodsEntry : public QDialog
{
    Q_OBJECT
public:
    QLineEdit *codeEdit() const { return m_code; }
    QComboBox *categoryCombo() const { return m_category; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *specEdit() const { return m_spec; }
    QLineEdit *customEdit(int n) const { return m_custom[n - 1]; }
    QLabel *customLabel(int n) const { return m_customLabel[n - 1]; }
    QLineEdit *unitEdit() const { return m_unit; }
    QLineEdit *purchaseEdit() const { return m_purchase; }
    QLineEdit *salesEdit() const { return m_sales; }
    QLineEdit *remarkEdit() const { return m_remark; }
    QLineEdit *wholesaleEdit() const { return m_wholesale; }   // 批发价, may stay empty
    QLineEdit *memberEdit() const { return m_memberPrice; }    // 会员价, may stay empty
    QLineEdit *stockMinEdit() const { return m_stockMin; }
    QLineEdit *stockMaxEdit() const { return m_stockMax; }
    QLineEdit *barcodeEdit() const { return m_barcode; }
    // 批次管理 and 保质期天数 (taking input while the box is ticked).
    QCheckBox *batchBox() const { return m_batch; }
    QLineEdit *lifeEdit() const { return m_life; }
    // Shows an item's batch keeping (life 0: none).
    void setBatch(bool batch, int life);
    // The more units, one per row: 单位, 换算数量, 条码, 采购单价, 销售单价, 批发价, 会员价.
    QTableWidget *unitsGrid() const { return m_units; }
    void setUnits(const GoodsUnitInputs &units);
    QGroupBox *group() const { return m_group; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *closeButton() const { return m_close; }

protected:
    explicit TfrmGoodsEntry(QWidget *parent);

    GoodsInput input() const;
    // Puts a fresh goods code into the code field (remembered as drawn, see GoodsInput).
    // Throws DbError.
    void drawCode();
    // Shows a refused save and focuses the field at fault.
    void showRefusal(const SaveResult &r);
    // Saves the input as goods item `id` (0: a new one) into *r. A database error or a
    // refusal is shown (see showRefusal) and gives false.
    bool saveInput(int id, SaveResult *r);
    // Captions of the custom fields from the shop settings, followed by "：".
    void setCustomCaptions();
    // Geometry by the stock alarm setting; checkBoxTop receives where check boxes go.
    int layOut();
    virtual void mySave() = 0;

private:
    QLineEdit *addField(const QString &caption, int row, int col, int maxLength, bool wide = false,
                        QLabel **label = nullptr);

    GoodsUnitInputs units() const;

    QGroupBox *m_group;
    QLineEdit *m_code, *m_name, *m_spec, *m_custom[3], *m_unit, *m_purchase, *m_sales, *m_remark,
        *m_wholesale, *m_memberPrice, *m_stockMin, *m_stockMax;
    QLabel *m_customLabel[3], *m_stockMinLabel, *m_stockMaxLabel;
    QComboBox *m_category;
    QGroupBox *m_unitsGroup;
    QTableWidget *m_units;
    QLineEdit *m_barcode;
    QLabel *m_barcodeLabel;
    QCheckBox *m_batch;
    QLabel *m_lifeLabel;
    QLineEdit *m_life;
    QPushButton *m_save, *m_close;
    QString m_drawnCode;
};
