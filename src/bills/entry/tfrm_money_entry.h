#pragma once
// The payment and receipt bill windows ("付款单", "收款单"): a trading unit found by its
// pinyin initials, a date, a handler, a signed amount, a method and a remark. Opened from
// the menu for a new bill, or from the payables / receivables list for one unit with the
// whole balance preset (openFor). "退出" asks before it throws away an amount typed and not
// saved. A window states its captions, its mode tag, its kind of bill and its print.
#include "bills/entry/money_bill_service.h"
#include "bills/entry/unit_pick_target.h"
#include "masterdata/new_units_target.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TfrmMoneyEntry : public QDialog, public UnitPickTarget, public NewUnitsTarget
{
    Q_OBJECT
public:
    struct Config
    {
        MoneyBillService::Kind kind;
        QString modeTag;       // "fk", "sk"
        QString caption;       // "付款单"
        QString group;         // "付款信息"
        QString unitLabel;     // "供  应  商："
        QString unitHint;      // "录入供应商的拼音首字母，按回车..."
        QString dateLabel;     // "付款日期："
        QString amountLabel;   // "付款金额："
        QString methodLabel;   // "付款方式："
        QString callFromTag;   // "yf": the tag of the balance list this kind is opened from
        bool (*print)(const QString &billNum, QWidget *parent) = nullptr;
    };

    QLineEdit *Edit1;                  // unit name
    QString Lab_Units;                 // unit key
    QDateEdit *DateTimePicker1;
    QComboBox *DBLookupComboBox2;      // handler
    QLineEdit *Edit2;                  // amount
    QComboBox *DBLookupComboBox1;      // method
    QLineEdit *Edit3;                  // remark
    QCheckBox *CheckBox1;              // "连续新增"
    QPushButton *BitBtn1;              // "保存"
    QPushButton *BitBtn2;              // "退出"
    QString CallFrom;                  // "yf" / "ys" when opened from a balance list

    // The two kinds of window.
    static Config paymentConfig();
    static Config receiptConfig();

    // Opens the window for one unit of a balance list: the unit, the amount preset to its
    // whole balance, "连续新增" unticked and hidden, the caller tag set.
    void openFor(qint64 unitId, const QString &unitName, const QString &amount);

    void myNew();
    void myFindUnits();
    void BitBtn1Click();

    MoneyBill currentBill() const;
    const Config &config() const { return m_config; }

    void acceptUnit(const QString &modeTag, const UnitPick &unit) override;
    void acceptNewUnit(const QString &modeTag, const NewUnit &unit) override;

    // "退出" and the close box: closes at once when no amount was typed since the window
    // opened or last saved, else only when the user agrees to throw the bill away.
    void reject() override;

signals:
    // A bill was saved in a window opened from a balance list: the list searches again.
    void savedForList();

protected:
    TfrmMoneyEntry(const Config &config, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    Config m_config;
    QString m_savedAmount;   // the amount as the window was opened, preset or saved
};
