#pragma once
// Quick-add of a trading unit from a bill window ("往来单位录入"). The mode tag of the
// opener decides the unit's type; the new unit is handed to the opener's target.
#include "masterdata/tfrm_unit_fields.h"

#include <QDialog>

class NewUnitsTarget;
class QLineEdit;
class QPushButton;

class TfrmNewUnits : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewUnits(QWidget *parent = nullptr);

    QString modeTag;                       // "jh", "cgth", "fk", "xs", "xsth", "sk"
    NewUnitsTarget *target = nullptr;      // receives the new unit; may stay unset
    int newId() const { return m_newId; }  // key of the unit saved, 0 before

    QLineEdit *nameEdit() const { return m_fields->name; }
    QLineEdit *contactEdit() const { return m_fields->contact; }
    QLineEdit *phoneEdit() const { return m_fields->phone; }
    QLineEdit *addressEdit() const { return m_fields->address; }
    QLineEdit *remarkEdit() const { return m_fields->remark; }
    QLineEdit *receivableEdit() const { return m_fields->receivable; }
    QLineEdit *payableEdit() const { return m_fields->payable; }
    QPushButton *saveButton() const { return m_save; }

private:
    void mySave();

    TfrmUnitFields *m_fields;
    QPushButton *m_save, *m_close;
    int m_newId = 0;
};
