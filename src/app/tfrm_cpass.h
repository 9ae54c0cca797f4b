#pragma once
// 修改密码: the signed-in user changes the own password. Success ends the program, so the
// user signs in again with the new password.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmCPass : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCPass(QWidget *parent = nullptr);

    QLineEdit *oldEdit() const { return Edit1; }
    QLineEdit *newEdit() const { return Edit2; }
    QLineEdit *confirmEdit() const { return Edit3; }
    QPushButton *okButton() const { return BitBtn1; }

private:
    void BitBtn1Click();

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QPushButton *BitBtn1;
};
