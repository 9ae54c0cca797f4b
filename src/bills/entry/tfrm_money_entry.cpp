/*
 * Builds and runs the payment and receipt bill windows from a Config that supplies the captions,
 * mode tag, bill kind, caller tag and print function. The constructor lays out the form, fills the
 * method and handler drop-downs, and starts a new bill. The unit is found through UnitLookup,
 * which calls back acceptUnit or acceptNewUnit to fill the visible name and the key kept in
 * Lab_Units. Saving gathers the form through currentBill, hands it to MoneyBillService, prints the
 * returned number, and then either clears the form or closes. m_savedAmount holds the amount as
 * last preset or reset, so that reject can tell whether typed work would be lost.
 */
#include "bills/entry/tfrm_money_entry.h"
#include "bills/entry/entry_totals.h"
#include "bills/entry/tfrm_unit_lookup.h"
#include "posting/print/tfrm_dm_print.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/db_com.h"
#include "ui/dialog_layout.h"
#include "ui/discard_question.h"
#include "ui/lookup_key_filter.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"
#include "ui/text_limit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The payment window: "fk" shapes the supplier lookup, "yf" is the tag openFor stores in CallFrom,
// and a saved bill is printed with PrintIn_FK.
TfrmMoneyEntry::Config TfrmMoneyEntry::paymentConfig()
{
    return {MoneyBillService::Payment,
            QStringLiteral("fk"),
            QStringLiteral("付款单"),
            QStringLiteral("付款信息"),
            QStringLiteral("供  应  商："),
            QStringLiteral("录入供应商的拼音首字母，按回车..."),
            QStringLiteral("付款日期："),
            QStringLiteral("付款金额："),
            QStringLiteral("付款方式："),
            QStringLiteral("yf"),
            &TfrmDMPrint::PrintIn_FK};
}

// The receipt window: "sk" shapes the customer lookup, "ys" is the tag openFor stores, and a saved
// bill is printed with PrintOut_SK.
TfrmMoneyEntry::Config TfrmMoneyEntry::receiptConfig()
{
    return {MoneyBillService::Receipt,
            QStringLiteral("sk"),
            QStringLiteral("收款单"),
            QStringLiteral("收款信息"),
            QStringLiteral("客户名称："),
            QStringLiteral("录入客户名称的拼音首字母，按回车..."),
            QStringLiteral("收款日期："),
            QStringLiteral("收款金额："),
            QStringLiteral("收款方式："),
            QStringLiteral("ys"),
            &TfrmDMPrint::PrintOut_SK};
}

TfrmMoneyEntry::TfrmMoneyEntry(const Config &config, QWidget *parent)
    : QDialog(parent), Edit1(new QLineEdit(this)), DateTimePicker1(new QDateEdit(this)),
      DBLookupComboBox2(new QComboBox(this)), Edit2(new QLineEdit(this)), DBLookupComboBox1(new QComboBox(this)),
      Edit3(new QLineEdit(this)), CheckBox1(new QCheckBox(QStringLiteral("连续新增"), this)),
      BitBtn1(new QPushButton(QStringLiteral("保存"), this)), BitBtn2(new QPushButton(QStringLiteral("退出"), this)),
      m_config(config)
{
    setWindowTitle(config.caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(750, 230);

    TextLimit::set(Edit1, 50);
    TextLimit::set(Edit3, 100);
    // Typing stops at 10 characters; a balance preset by the opener is never cut.
    NumericKeyFilter::install(Edit2, QStringLiteral("-."), 10);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    // Neither button is auto-default, so Enter in a field does not press 保存 or 退出; Enter in the
    // unit field is left to the lookup filter.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    auto *group = new QGroupBox(config.group, this);
    auto *g = new QGridLayout(group);
    const auto label = [this](const QString &t) { return new QLabel(t, this); };
    g->addWidget(label(config.unitLabel), 0, 0);
    g->addWidget(Edit1, 0, 1, 1, 3);
    auto *hint = label(config.unitHint);
    hint->setStyleSheet(QStringLiteral("color: #0000c0;"));
    g->addWidget(hint, 0, 4, 1, 2);
    g->addWidget(label(config.dateLabel), 1, 0);
    g->addWidget(DateTimePicker1, 1, 1);
    g->addWidget(label(QStringLiteral("经  手  人：")), 1, 2);
    g->addWidget(DBLookupComboBox2, 1, 3);
    g->addWidget(label(config.amountLabel), 1, 4);
    g->addWidget(Edit2, 1, 5);
    g->addWidget(label(config.methodLabel), 2, 0);
    g->addWidget(DBLookupComboBox1, 2, 1);
    g->addWidget(label(QStringLiteral("备        注：")), 2, 2);
    g->addWidget(Edit3, 2, 3, 1, 3);
    // Columns 1, 3 and 5 hold the inputs, so only they widen when the dialog grows, and the label
    // columns keep their natural width.
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);

    auto *main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addLayout(DialogLayout::buttonRow({BitBtn1, BitBtn2}, CheckBox1));

    // FormCreate: the drop-downs, then a new bill.
    DBComAccount(DBLookupComboBox1);
    DBComStaff(DBLookupComboBox2);
    // Keys in the unit name edit go through the filter, which runs myFindUnits on the typed text.
    LookupKeyFilter::install(Edit1, [this] { myFindUnits(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmMoneyEntry::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // myNew runs after the drop-downs are filled, because it selects the default account and
    // handler by their text.
    myNew();
}

// findText returns -1 when myZH or myJSR is not in its list, which leaves that box with no
// selection. m_savedAmount becomes "0" here, so reject treats a fresh form as having nothing
// typed.
void TfrmMoneyEntry::myNew()
{
    Edit1->clear();
    Edit3->clear();
    Edit2->setText(QStringLiteral("0"));
    CheckBox1->setChecked(true);
    Lab_Units.clear();
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findText(myZH));
    DBLookupComboBox2->setCurrentIndex(DBLookupComboBox2->findText(myJSR));
    DateTimePicker1->setDate(QDate::fromString(myWorkDate, QStringLiteral("yyyy-MM-dd")));
    m_savedAmount = Edit2->text();
}

void TfrmMoneyEntry::openFor(qint64 unitId, const QString &unitName, const QString &amount)
{
    // The preset balance also becomes m_savedAmount, so closing without an edit asks nothing. A
    // non-empty CallFrom makes showEvent focus the amount and makes BitBtn1Click emit
    // savedForList.
    Lab_Units = QString::number(unitId);
    Edit1->setText(unitName);
    Edit2->setText(amount);
    m_savedAmount = amount;
    CheckBox1->setChecked(false);
    CheckBox1->hide();
    CallFrom = m_config.callFromTag;
}

void TfrmMoneyEntry::reject()
{
    // An amount of nothing or zero is no bill to lose.
    const QString amount = Edit2->text().trimmed();
    // For example, opened with a balance of 120.50 and left alone, the amount equals m_savedAmount
    // and the window closes at once. Cleared or set to 0, it also closes. Set to 80, the discard
    // question is asked first.
    const bool typed = amount != m_savedAmount && !amount.isEmpty() && EntryTotals::number(amount) != 0;
    if (typed && !DiscardQuestion::confirmed(this))
        return;
    QDialog::reject();
}

void TfrmMoneyEntry::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow: opened from a balance list, the amount is what the user comes to check.
    if (!CallFrom.isEmpty()) {
        Edit2->setFocus();
        Edit2->selectAll();
    }
}

void TfrmMoneyEntry::myFindUnits()
{
    const QString tag = m_config.modeTag;
    // The mode tag both builds the unit query and tells the lookup which kind of unit it is
    // finding; this window, as UnitPickTarget, receives the pick.
    UnitLookup::find(this, tag, LookupModes::unitQuery(tag, Edit1->text()), this);
}

void TfrmMoneyEntry::acceptUnit(const QString &, const UnitPick &unit)
{
    // The name and the key are set together, so the saved bill names the unit that was picked.
    // Focus then moves on to the amount.
    Edit1->setText(unit.name);
    Lab_Units = QString::number(unit.id);
    Edit2->setFocus();
}

void TfrmMoneyEntry::acceptNewUnit(const QString &modeTag, const NewUnit &unit)
{
    // A unit created from inside the lookup is treated as picked, with its fields copied into a
    // UnitPick.
    acceptUnit(modeTag, {unit.id, unit.name, unit.contact, unit.phone, unit.address});
}

MoneyBill TfrmMoneyEntry::currentBill() const
{
    MoneyBill b;
    // An empty Lab_Units gives key 0 through toLongLong. The amount stays as text, and checking it
    // is left to the service.
    b.unitId = Lab_Units.toLongLong();
    b.unitName = Edit1->text();
    b.billDate = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    b.handler = DBLookupComboBox2->currentText();
    b.amount = Edit2->text();
    b.method = DBLookupComboBox1->currentText();
    b.remark = Edit3->text();
    return b;
}

void TfrmMoneyEntry::BitBtn1Click()
{
    EntryCheck refusal;
    QString num;
    try {
        // save returns the new bill number, or an empty string with refusal holding a message and
        // the name of the field at fault.
        num = MoneyBillService::save(m_config.kind, currentBill(), &refusal);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (num.isEmpty()) {
        Msg::show(this, refusal.message);
        if (refusal.field == QLatin1String("unit"))
            Edit1->setFocus();
        else if (refusal.field == QLatin1String("amount"))
            Edit2->setFocus();
        else if (refusal.field == QLatin1String("method"))
            DBLookupComboBox1->setFocus();
        else if (refusal.field == QLatin1String("handler"))
            DBLookupComboBox2->setFocus();
        return;
    }
    m_config.print(num, this);
    // When the box is ticked, the form clears for another bill, and myNew also resets
    // m_savedAmount. A window opened from a balance list has the box unticked, so it closes.
    if (CheckBox1->isChecked())
        myNew();
    else
        accept();
    // Emitted after the form is cleared or closed, so the balance list searches again and shows
    // the new balance.
    if (!CallFrom.isEmpty())
        emit savedForList();
}
