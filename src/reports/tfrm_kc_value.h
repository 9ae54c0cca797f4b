#pragma once
// The one-field dialogs of the stock query that correct one stock row: the caption and the
// group read "<warehouse> <goods name> <field>", the field holds the current value,
// "保存" (or Enter) saves through the service of the subclass and closes.
#include "masterdata/save_result.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

class TfrmKCValue : public QDialog
{
    Q_OBJECT
public:
    qint64 rowId = 0;   // UKC.ID of the row

    // Fills caption and field for the row before showing.
    void setup(const QString &ware, const QString &goodsName, const QString &value);

    QLineEdit *valueEdit() const { return m_value; }
    QPushButton *saveButton() const { return m_save; }

signals:
    void saved();

protected:
    // field: "库存数量" / "成本单价"; allowed: the characters besides digits that may be typed.
    TfrmKCValue(const QString &field, const QString &allowed, QWidget *parent);
    virtual SaveResult save(const QString &text) = 0;

private:
    void mySave();

    QString m_field;
    QGroupBox *m_group;
    QLineEdit *m_value;
    QPushButton *m_save;
};
