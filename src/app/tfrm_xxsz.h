#pragma once
// "<user> 的默认选项设置": the warehouse, payment method, handler and payer/payee the bill
// windows preselect for the user. Saving ends the program: defaults are read at sign-in.
#include <QDialog>

class QComboBox;
class QPushButton;

class TfrmXXSZ : public QDialog
{
    Q_OBJECT
public:
    TfrmXXSZ(int userId, const QString &userName, QWidget *parent = nullptr);

    QComboBox *box(int i) const { return m_boxes[i]; }   // 0 warehouse, 1 method, 2 handler, 3 payer
    QPushButton *saveButton() const { return BitBtn1; }

private:
    void BitBtn1Click();

    int m_uid;
    QComboBox *m_boxes[4];
    QPushButton *BitBtn1;
};
