#pragma once
// Settlement of one trading bill's open amount (付款 / 收款), one dialog for the four kinds
// (TfrmJH_FK, TfrmCG_O_SK, TfrmXS_SK, TfrmXS_O_FK): date, amount, method, person, remark.
// A management list opens it through settleBill() on its current bill; the dialog saves
// through SettlementService, then refreshes the list and closes.
#include "bills/entry/settlement_service.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TfrmSettle : public QDialog
{
    Q_OBJECT
public:
    QDateEdit *DateTimePicker1;
    QLineEdit *Edit1;                  // amount
    QComboBox *DBLookupComboBox1;      // method
    QComboBox *DBLookupComboBox2;      // person
    QLineEdit *Edit2;                  // remark
    QGroupBox *GroupBox1;
    QPushButton *BitBtn1;              // "保存"
    QPushButton *BitBtn2;              // "退出"

    // The bill, set by the opener.
    QString DJNum;
    QString DJMoney;
    QString DJUID;
    QString DJID;
    std::function<void()> onSaved;     // the opener's Ref

    SettlementService::Kind kind() const { return m_kind; }

    // Fills the bill fields, both captions ("<number> 付款") and the amount (the whole
    // open amount) from a bill read by SettlementService::canSettle.
    void setBill(const SettlementService::Bill &bill);

    void BitBtn1Click();

    // The pop-up item "付款 &F" / "收款 &S" of a management list: the bill with key `billId`
    // is read; a bill that cannot be settled gets its message and no dialog; otherwise the
    // dialog of `kind` is shown modally and `onSaved` runs after a settlement.
    static void settleBill(SettlementService::Kind kind, qint64 billId, QWidget *parent,
                           const std::function<void()> &onSaved);
    // The dialog of a kind (TfrmJH_FK, ...), not shown.
    static TfrmSettle *create(SettlementService::Kind kind, QWidget *parent);

protected:
    TfrmSettle(SettlementService::Kind kind, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    SettlementService::Kind m_kind;
};
