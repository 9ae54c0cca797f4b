#pragma once
// What the goods bill entry windows with a trading unit and money on the spot share: the
// unit boxes with their lookup, warehouse and handler, the line grid, the totals, the paid
// / received amount, the save with its checks, pre-store and re-edit, and the price
// history. A window states its captions, its grid layout, its mode tag, which of the
// extras it has and the service that checks, saves, loads and prints its bills.
#include "bills/entry/entry_bill.h"
#include "bills/entry/tfrm_line_entry.h"
#include "bills/entry/unit_pick_target.h"
#include "masterdata/new_units_target.h"
#include "ui/bill_grid.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmBillEntry : public TfrmLineEntry, public UnitPickTarget, public NewUnitsTarget
{
    Q_OBJECT
public:
    struct Config
    {
        QString modeTag;          // "jh", "xs"
        QString caption;          // window caption
        QString infoGroup;        // "采购信息"
        QString moneyGroup;       // "付款信息"
        QString unitLabel;        // "供  应  商："
        QString unitHint;         // "录入单位名称的拼音首字母，按回车或双击..."
        QString dateLabel;        // "采购日期："
        QString paidLabel;        // "付款金额："
        QString methodLabel;      // "付款方式："
        QString personLabel;      // "付  款  人："
        QString preStoreHint;     // hint of "预存"
        QString historyKind;      // "CG", "XS"
        QString historyNoUnit;    // message when "历史单价" finds no unit
        QString historyNoGoods;   // message when the line has no goods
        BillGrid::Layout grid;
        bool gridHint = true;         // the grid's hint "亲，鼠标右键 有惊喜哟！"
        bool preStore = true;         // the "预存" box and the re-edit of a pre-stored bill
        bool pickSingleUnit = true;   // myOne: the only unit of the window's type is chosen
        bool newClearsContact = true; // myNew empties contact, phone and address
        // Without "连续新增" the window closes after a save; else it stays on the saved bill.
        bool closeAfterSave = true;
        // The bill kind's service: checks and saves (number, or empty with the refusal),
        // and reads a pre-stored bill back (false when it does not exist).
        QString (*save)(const EntryBill &bill, EntryCheck *refusal) = nullptr;
        bool (*load)(const QString &billNum, EntryBill *bill) = nullptr;

        // What the return bills share: the nine-column grid without history price, the
        // unit hint and date label, no pre-store and no single-unit choice, contact, phone
        // and address kept for the next bill, and the saved bill left on screen.
        static Config returnBill();
    };

    // ---- What the lookups and quick-adds fill, and what tests drive -------------------
    QLineEdit *Edit1;                  // unit name
    QLineEdit *Edit7;                  // contact
    QLineEdit *Edit8;                  // phone
    QLineEdit *Edit9;                  // address
    QString Lab_Units;                 // unit key
    QComboBox *DBLookupComboBox1;      // payment / receipt method
    QComboBox *DBLookupComboBox2;      // warehouse
    QComboBox *DBLookupComboBox3;      // handler
    QComboBox *DBLookupComboBox4;      // payer / payee
    QLineEdit *Edit2;                  // total amount (read-only)
    QLineEdit *Edit3;                  // paid / received now
    QLineEdit *Edit4;                  // outstanding (hidden)
    QLineEdit *Edit5;                  // remark
    QLineEdit *Edit6;                  // total quantity (read-only)
    QString Lab_Count;                 // total quantity saved with the bill
    QCheckBox *CheckBox2;              // "预存" (hidden where the bill has none)
    BillGrid *StringGrid1;

    QString EditNum;                   // the pre-stored bill to re-edit; set before showing
    std::function<void()> onReEditSaved;   // the management list's Ref after a re-edit

    void myNew();
    void myOne();
    void myFindUnits();
    void myFindSP();
    void mySumMoney();
    void Edit3Change();
    void L1Click();                    // "历史单价 &L"
    void BitBtn1Click();               // "保存"

    EntryBill currentBill() const;     // the window's contents as the save reads them
    const Config &config() const { return m_config; }

    // GoodsPickTarget, UnitPickTarget, NewUnitsTarget
    BillGrid *pickGrid(const QString &modeTag) override;
    qint64 pickUnitId() const override;
    void acceptUnit(const QString &modeTag, const UnitPick &unit) override;
    void acceptNewUnit(const QString &modeTag, const NewUnit &unit) override;

protected:
    TfrmBillEntry(const Config &config, QWidget *parent);

    // Prints a saved bill of the window's kind.
    virtual void printBill(const QString &billNum) = 0;
    // Called when a pre-stored bill has been loaded (windows hide their own extras).
    virtual void reEditLoaded() {}

    void linesChanged(const QString &modeTag) override;
    void newBill() override;
    void FormShow() override;

    QHBoxLayout *checkRow() const { return m_checkRow; }
    void focusField(const EntryCheck &check);

private:
    void fillLine(int line, const EntryLine &l);

    Config m_config;
    QHBoxLayout *m_checkRow = nullptr;
};
