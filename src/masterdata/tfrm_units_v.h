#pragma once
// Read-only card of one trading unit ("往来单位查看").
#include <QDialog>

class QLineEdit;

class Tfrmunits_v : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmunits_v(QWidget *parent = nullptr);

    int UID = 0;            // the unit shown, set by the opener before showing
    void myLoad();          // runs on show

    QLineEdit *field(int i) const { return m_fields[i]; }   // 0 name … 6 payable

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_fields[7];
};
