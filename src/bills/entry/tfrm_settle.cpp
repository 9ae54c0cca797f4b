/*
 * Runs the dialog that settles the open amount of one trading bill; all four kinds share it
 * through a SettlementService::Kind. settleBill first asks canSettle whether the bill may be
 * settled, which also reads the bill. Only then does create build the window for the kind, setBill
 * fill the captions and preset the open amount, and exec show it. Saving passes the form to
 * SettlementService::settle, runs the opener's onSaved callback and closes. A refusal shows its
 * message and focuses the field it names.
 */
#include "bills/entry/tfrm_settle.h"
#include "bills/entry/tfrm_cg_o_sk.h"
#include "bills/entry/tfrm_jh_fk.h"
#include "bills/entry/tfrm_xs_o_fk.h"
#include "bills/entry/tfrm_xs_sk.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/db_com.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"
#include "ui/text_limit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSettle::TfrmSettle(SettlementService::Kind kind, QWidget *parent)
    : QDialog(parent), DateTimePicker1(new QDateEdit(this)), Edit1(new QLineEdit(this)),
      DBLookupComboBox1(new QComboBox(this)), DBLookupComboBox2(new QComboBox(this)), Edit2(new QLineEdit(this)),
      GroupBox1(new QGroupBox(this)), BitBtn1(new QPushButton(QStringLiteral("保存"), this)),
      BitBtn2(new QPushButton(QStringLiteral("退出"), this)), m_kind(kind)
{
    // paying chooses 付 or 收, which goes into each field caption, e.g. "付款日期：" or "收款日期：".
    const bool paying = SettlementService::paying(kind);
    const QString w = paying ? QStringLiteral("付") : QStringLiteral("收");
    // setBill later replaces this caption with the bill number and the kind's suffix.
    if (kind == SettlementService::SalesReceipt)
        setWindowTitle(QStringLiteral("销售收款"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(480, 220);

    // Typing stops at 10 characters; the open amount preset by the opener is never cut.
    NumericKeyFilter::install(Edit1, QStringLiteral("."), 10);
    TextLimit::set(Edit2, 50);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);

    auto *g = new QGridLayout(GroupBox1);
    const auto label = [this](const QString &t) { return new QLabel(t, this); };
    g->addWidget(label(QStringLiteral("%1款日期：").arg(w)), 0, 0);
    g->addWidget(DateTimePicker1, 0, 1);
    g->addWidget(label(QStringLiteral("%1款金额：").arg(w)), 0, 2);
    g->addWidget(Edit1, 0, 3);
    g->addWidget(label(QStringLiteral("%1款方式：").arg(w)), 1, 0);
    g->addWidget(DBLookupComboBox1, 1, 1);
    g->addWidget(label(QStringLiteral("%1  款  人：").arg(w)), 1, 2);
    g->addWidget(DBLookupComboBox2, 1, 3);
    g->addWidget(label(QStringLiteral("备        注：")), 2, 0);
    g->addWidget(Edit2, 2, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto *main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    main->addStretch(1);
    main->addLayout(DialogLayout::buttonRow({BitBtn1, BitBtn2}));
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    // FormCreate: the drop-downs.
    DBComAccount(DBLookupComboBox1);
    DBComStaff(DBLookupComboBox2);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSettle::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs on every show, so the defaults replace whatever the drop-downs held. A default missing from
// its list leaves no selection, because findText returns -1.
void TfrmSettle::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow: the user's defaults and the working date.
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findText(myZH));
    DBLookupComboBox2->setCurrentIndex(DBLookupComboBox2->findText(mySFKR));
    DateTimePicker1->setDate(QDate::fromString(myWorkDate, QStringLiteral("yyyy-MM-dd")));
}

void TfrmSettle::setBill(const SettlementService::Bill &bill)
{
    // The caption is the bill number followed by the kind's suffix, e.g. "<number> 付款", and it is
    // used for both the window and the group.
    const QString caption = bill.num + SettlementService::captionSuffix(m_kind);
    setWindowTitle(caption);
    GroupBox1->setTitle(caption);
    DJNum = bill.num;
    // The open amount, formatted by numText, is kept in DJMoney and is also the preset amount, so
    // the default settles the whole balance.
    DJMoney = numText(bill.open);
    DJUID = QString::number(bill.unitId);
    DJID = QString::number(bill.id);
    Edit1->setText(DJMoney);
}

void TfrmSettle::BitBtn1Click()
{
    SettlementService::Input in;
    // The bill is named only by its key, which setBill stored in DJID.
    in.billId = DJID.toLongLong();
    in.amount = Edit1->text();
    in.method = DBLookupComboBox1->currentText();
    in.person = DBLookupComboBox2->currentText();
    in.date = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    in.remark = Edit2->text();
    EntryCheck refusal;
    bool saved = false;
    try {
        // settle returns false and fills refusal when it turns the input down; database failures
        // arrive as DbError instead.
        saved = SettlementService::settle(m_kind, in, &refusal);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (!saved) {
        Msg::show(this, refusal.message);
        // Refusals that name any other field, the amount included, focus the amount edit.
        if (refusal.field == QLatin1String("method"))
            DBLookupComboBox1->setFocus();
        else if (refusal.field == QLatin1String("person"))
            DBLookupComboBox2->setFocus();
        else
            Edit1->setFocus();
        return;
    }
    // The opener's refresh runs while the dialog is still open; it is skipped when no callback was
    // given.
    if (onSaved)
        onSaved();
    accept();
}

TfrmSettle *TfrmSettle::create(SettlementService::Kind kind, QWidget *parent)
{
    // Each of the four kinds maps to its own window class.
    switch (kind) {
    case SettlementService::PurchasePayment:
        return new TfrmJH_FK(parent);
    case SettlementService::PurchaseReturnReceipt:
        return new TfrmCG_O_SK(parent);
    case SettlementService::SalesReceipt:
        return new TfrmXS_SK(parent);
    case SettlementService::SalesReturnPayment:
        return new TfrmXS_O_FK(parent);
    }
    return nullptr;
}

void TfrmSettle::settleBill(SettlementService::Kind kind, qint64 billId, QWidget *parent,
                            const std::function<void()> &onSaved)
{
    SettlementService::Bill bill;
    EntryCheck refusal;
    try {
        // canSettle checks and reads in one call: when the refusal is ok, bill has been filled for
        // setBill.
        refusal = SettlementService::canSettle(kind, billId, &bill);
    } catch (const DbError &e) {
        Msg::error(parent, e.text());
        return;
    }
    if (!refusal.ok()) {
        Msg::show(parent, refusal.message);
        return;
    }
    // The unique_ptr deletes the dialog once exec returns, so each settlement opens a fresh
    // window.
    std::unique_ptr<TfrmSettle> dlg(create(kind, parent));
    dlg->setBill(bill);
    dlg->onSaved = onSaved;
    dlg->exec();
}
