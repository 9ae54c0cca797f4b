#pragma once
// Trading unit entry ("往来单位录入") and edit ("往来单位修改").
#include "masterdata/tfrm_unit_fields.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TfrmUnits_In : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUnits_In(QWidget *parent = nullptr);

    // "0": a new unit; otherwise the ID of the unit being edited.
    QString Lab_ID = QStringLiteral("0");
    // Edit mode: loads the unit, hides "连续新增", locks the balances.
    void setupEdit(int id);

    QLineEdit *nameEdit() const { return m_fields->name; }
    QLineEdit *contactEdit() const { return m_fields->contact; }
    QLineEdit *phoneEdit() const { return m_fields->phone; }
    QLineEdit *addressEdit() const { return m_fields->address; }
    QLineEdit *remarkEdit() const { return m_fields->remark; }
    QComboBox *typeCombo() const { return m_type; }
    QLineEdit *receivableEdit() const { return m_fields->receivable; }
    QLineEdit *payableEdit() const { return m_fields->payable; }
    // The member fields, for customers: "会员卡号：", "价格等级：", "会员折扣：".
    QLineEdit *cardEdit() const { return m_card; }
    QComboBox *levelCombo() const { return m_level; }
    QLineEdit *discountEdit() const { return m_discount; }
    QCheckBox *keepAdding() const { return m_keep; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void saved();   // after an edit was saved: the list refreshes

private:
    void mySave();
    QWidget *fieldFor(const QString &column) const;

    TfrmUnitFields *m_fields;
    // Members only for customers: the group is off while the type is 供应商.
    void showMemberFields();

    QComboBox *m_type;
    QGroupBox *m_memberGroup;
    QLineEdit *m_card;
    QComboBox *m_level;
    QLineEdit *m_discount;
    QCheckBox *m_keep;
    QPushButton *m_save, *m_close;
};
