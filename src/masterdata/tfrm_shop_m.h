#pragma once
// Goods management list ("商品管理").
#include "ui/list_window.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TfrmPic_List;
class TfrmPic_M;
class TfrmPic_V;
class TfrmShop_In;
class TfrmShop_PY;
class TfrmSZK;

class TfrmShop_M : public ListWindow
{
    Q_OBJECT
public:
    explicit TfrmShop_M(QWidget *parent = nullptr);

    QLineEdit *codeFilter() const { return m_code; }
    QComboBox *categoryFilter() const { return m_category; }
    QLineEdit *nameFilter() const { return m_name; }
    QLineEdit *specFilter() const { return m_spec; }
    QLineEdit *unitFilter() const { return m_unit; }
    QLineEdit *remarkFilter() const { return m_remark; }
    QCheckBox *hidePurchasePrice() const { return m_hideJH; }
    QCheckBox *labelsPerUnit() const { return m_unitLabels; }
    QAction *startAction() const { return m_start; }
    QAction *stopAction() const { return m_stop; }
    QAction *editAction() const { return m_edit; }
    QAction *pinyinAction() const { return m_pinyin; }
    QAction *discountAction() const { return m_discount; }
    QAction *deleteAction() const { return m_delete; }
    QAction *pictureManageAction() const { return m_picManage; }
    QAction *pictureViewAction() const { return m_picView; }
    QAction *pictureListAction() const { return m_picList; }
    QAction *labelAction() const { return m_label; }
    QAction *ledgerAction() const { return m_ledger; }   // nullptr without the reports
    QPushButton *labelButton() const { return m_labels; }

    // The dialogs of the pop-up for the current row, or nullptr when there is no row or
    // the user may not modify; double-click and the pop-up items show them modally.
    TfrmShop_In *createEditor();
    TfrmShop_PY *createPinyinDialog();
    TfrmSZK *createDiscountDialog();
    // The picture windows of the current row, and the gallery of the listed goods
    // (nullptr when there is no row).
    TfrmPic_M *createPictureManager();
    TfrmPic_V *createPictureViewer();
    TfrmPic_List *createPictureList();

protected:
    QString statement(const QString &where) const override;
    void arrangeColumns() override;

private:
    bool hasCurrent() const;
    void mySetState(const QString &state);
    void myDelete();
    void myPrintLabel();   // "条码 &C": labels of the current goods item

    QLineEdit *m_code, *m_name, *m_spec, *m_unit, *m_remark;
    QComboBox *m_category;
    QCheckBox *m_hideJH;
    QCheckBox *m_unitLabels;   // labels per unit with the units' barcodes
    QAction *m_start, *m_stop, *m_label, *m_edit, *m_pinyin, *m_discount, *m_delete;
    QAction *m_ledger = nullptr;
    QAction *m_picManage, *m_picView, *m_picList;
    QPushButton *m_labels;
};
