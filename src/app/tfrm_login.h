#pragma once
// The login window: user, password and working date. A successful login hides it (the
// program keeps running) and emits loggedIn; closing it ends the program.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *parent = nullptr);

    QComboBox *userBox() const { return ComboBox1; }
    QLineEdit *passwordEdit() const { return Edit1; }
    QDateEdit *dateEdit() const { return DateTimePicker1; }
    QPushButton *loginButton() const { return BitBtn1; }

    void myLoadIni();
    void mySaveIni();
    static QString iniFile();    // myDefault.ini in the program folder

public slots:
    void BitBtn1Click();

signals:
    void loggedIn(const QStringList &menuCodes);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override { close(); }   // Esc closes the window like its close box

private:
    QComboBox *ComboBox1;
    QLineEdit *Edit1;
    QDateEdit *DateTimePicker1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
