#pragma once
// 本店信息: the shop's name, the five footer lines of the printed bills and the switches
// that change how the bill windows behave. Saving ends the program: settings are read at start.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmDept : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDept(QWidget *parent = nullptr);

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *lineEdit(int i) const { return m_lines[i]; }      // 0..4
    QLineEdit *minEdit() const { return m_kcMin; }
    QLineEdit *maxEdit() const { return m_kcMax; }
    QLineEdit *captionEdit(int i) const { return m_cs[i]; }      // 0..2
    QCheckBox *alarmBox() const { return m_tx; }
    QCheckBox *negativeBox() const { return m_fkc; }
    QLineEdit *expDaysEdit() const { return m_expDays; }
    QCheckBox *jhBox() const { return m_jh; }
    QCheckBox *xsBox() const { return m_xs; }
    QCheckBox *jh1Box() const { return m_jh1; }
    QCheckBox *xs1Box() const { return m_xs1; }
    QCheckBox *printBox() const { return m_csPrint; }
    QRadioButton *costButton(int i) const { return m_cb[i]; }    // in the order of ShopSettings::costMethods()
    QCheckBox *drawerBox() const { return m_drawerOn; }          // "收现金时打开钱箱"
    QComboBox *drawerKindBox() const { return m_drawerKind; }    // "打印机" / "设备文件"
    QLineEdit *drawerTargetEdit() const { return m_drawerTarget; }
    QPushButton *saveButton() const { return BitBtn1; }

private:
    void BitBtn1Click();

    QLineEdit *m_name;
    QLineEdit *m_lines[5];
    QLineEdit *m_t1, *m_t2, *m_gs;
    QCheckBox *m_tx, *m_fkc, *m_jh, *m_xs, *m_jh1, *m_xs1, *m_csPrint;
    QLineEdit *m_kcMin, *m_kcMax, *m_expDays;
    QRadioButton *m_cb[6];
    QLineEdit *m_cs[3];
    QCheckBox *m_drawerOn;
    QComboBox *m_drawerKind;
    QLineEdit *m_drawerTarget;
    QPushButton *BitBtn1;
};
