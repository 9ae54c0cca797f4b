#pragma once
// The fields of a trading unit as its entry dialogs show them, in the group "往来单位信息":
// name, contact, phone, address, remark and the opening receivable and payable, each
// limited to its column's length, the balances taking number keys only.
#include <QGroupBox>

class QComboBox;
class QFormLayout;
class QLineEdit;

class TfrmUnitFields : public QGroupBox
{
public:
    explicit TfrmUnitFields(QWidget *parent);

    // Shows the unit type box ("单位类型：") between the remark and the balances.
    void addTypeRow(QComboBox *type);

    QLineEdit *const name;
    QLineEdit *const contact;
    QLineEdit *const phone;
    QLineEdit *const address;
    QLineEdit *const remark;
    QLineEdit *const receivable;
    QLineEdit *const payable;

private:
    QFormLayout *m_form;
};
