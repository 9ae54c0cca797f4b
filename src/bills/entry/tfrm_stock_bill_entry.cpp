/*
 * Implements the transfer, loss and surplus bill window from a Config that names the kind, mode
 * tag, captions and print. The constructor lays out the goods grid and the bill group, creates a
 * second warehouse box only for a transfer, fills the drop-downs and starts a new bill. Grid
 * signals send goods lookups to myFindSP and line changes to mySumMoney, which keeps the read-only
 * totals current. Saving sends currentBill to StockBillService::save, retries once with
 * expiredConfirmed when overrideConfirmed accepts the refusal, then prints and calls billSaved.
 */
#include "bills/entry/tfrm_stock_bill_entry.h"
#include "bills/entry/entry_totals.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/bill_grid.h"
#include "ui/db_com.h"
#include "ui/message_layer.h"
#include "ui/text_limit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// All kinds use the nine-column grid without its pop-up menu; only a surplus bill adds the batch
// columns.
BillGrid::Layout gridLayout(StockBillService::Kind kind)
{
    BillGrid::Layout l = BillGrid::Layout::nineColumns();
    l.popupMenu = false;
    return l.withBatches(kind == StockBillService::Kind::Surplus);
}

} // namespace

TfrmStockBillEntry::TfrmStockBillEntry(const Config &config, QWidget *parent)
    : TfrmLineEntry(config.caption, parent), StringGrid1(new BillGrid(gridLayout(config.kind), this)),
      wareBox(new QComboBox(this)),
      wareInBox(config.kind == StockBillService::Kind::Transfer ? new QComboBox(this) : nullptr),
      handlerBox(new QComboBox(this)), Edit1(new QLineEdit(this)), Edit6(new QLineEdit(this)),
      Edit2(new QLineEdit(this)), m_config(config)
{
    StringGrid1->setToolTip(QString());
    TextLimit::set(Edit1, 100);
    Edit2->setReadOnly(true);
    Edit6->setReadOnly(true);

    auto *goods = new QGroupBox(
        QStringLiteral("商品信息 在商品编码处录入商品名称或商品名称拼音首字母或商品编码，按回车或鼠标双击..."), this);
    auto *gl = new QVBoxLayout(goods);
    gl->setContentsMargins(4, 4, 4, 4);
    gl->addWidget(StringGrid1);

    auto *bill = new QGroupBox(config.group, this);
    auto *bg = new QGridLayout(bill);
    const auto label = [this](const QString &t) { return new QLabel(t, this); };
    int col = 0;
    // Each field takes a label column and a stretching input column on row 0. col therefore ends
    // at twice the number of fields: 8 for a transfer (date, two warehouses, handler) and 6
    // otherwise.
    const auto field = [&](const QString &caption, QWidget *w) {
        bg->addWidget(label(caption), 0, col++);
        bg->addWidget(w, 0, col);
        bg->setColumnStretch(col++, 1);
    };
    field(config.dateLabel, DateTimePicker1);
    field(wareInBox ? QStringLiteral("调出仓库：") : QStringLiteral("仓库名称："), wareBox);
    if (wareInBox)
        field(QStringLiteral("调入仓库："), wareInBox);
    field(QStringLiteral("经  手  人："), handlerBox);
    bg->addWidget(label(QStringLiteral("备        注：")), 1, 0);
    // Row 1 is placed from the right. With col 8, the remark spans columns 1 to 3 and the totals
    // fill 4 to 7; with col 6, the remark has column 1 alone and the totals fill 2 to 5.
    bg->addWidget(Edit1, 1, 1, 1, col - 5);
    bg->addWidget(label(QStringLiteral("合计数量：")), 1, col - 4);
    bg->addWidget(Edit6, 1, col - 3);
    bg->addWidget(label(QStringLiteral("合计金额：")), 1, col - 2);
    bg->addWidget(Edit2, 1, col - 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    // The buttons row spans every column that row 0 used.
    bg->addLayout(buttons, 2, 0, 1, col);

    auto *main = new QVBoxLayout(this);
    main->addWidget(goods, 1);
    main->addWidget(bill);

    // FormCreate: the drop-downs, then a new bill.
    DBComWare(wareBox);
    if (wareInBox)
        DBComWare(wareInBox);
    DBComStaff(handlerBox);

    connect(StringGrid1, &BillGrid::lookupRequested, this, &TfrmStockBillEntry::myFindSP);
    watchUnits(StringGrid1, m_config.modeTag);
    // Batch lookups are tied to wareBox, the source warehouse of a transfer.
    watchBatches(StringGrid1, wareBox);
    connect(StringGrid1, &BillGrid::linesChanged, this, &TfrmStockBillEntry::mySumMoney);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmStockBillEntry::BitBtn1Click);

    // myNew runs after the drop-downs are filled, because it selects the defaults by their text.
    myNew();
}

void TfrmStockBillEntry::myNew()
{
    StringGrid1->clearAll();
    // The cursor starts on row 1 in the code column, where goods are typed.
    StringGrid1->setCurrent(1, StringGrid1->layout().codeColumn);
    Edit1->clear();
    CheckBox1->setChecked(true);
    // A transfer sets both warehouses to the default myCK; for other kinds wareInBox is null and
    // is skipped.
    for (QComboBox *box : {wareBox, wareInBox})
        if (box)
            box->setCurrentIndex(box->findText(myCK));
    handlerBox->setCurrentIndex(handlerBox->findText(myJSR));
    DateTimePicker1->setDate(QDate::fromString(myWorkDate, QStringLiteral("yyyy-MM-dd")));
    // The totals follow the lines, which are empty now.
    mySumMoney();
}

void TfrmStockBillEntry::myFindSP()
{
    findGoods(StringGrid1, m_config.modeTag);
}

void TfrmStockBillEntry::mySumMoney()
{
    // Both totals are recomputed from every grid line each time, so they never drift from the
    // grid.
    const EntryTotals t = EntryTotals::of(linesOf(StringGrid1));
    Edit6->setText(sumText(t.quantity));
    Edit2->setText(sumText(t.amount));
}

StockBill TfrmStockBillEntry::currentBill() const
{
    StockBill b;
    b.ware = wareBox->currentText();
    if (wareInBox)
        b.wareIn = wareInBox->currentText();
    b.handler = handlerBox->currentText();
    b.remark = Edit1->text();
    b.billDate = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    b.lines = linesOf(StringGrid1);
    return b;
}

void TfrmStockBillEntry::BitBtn1Click()
{
    EntryCheck refusal;
    QString num;
    StockBill bill = currentBill();
    try {
        num = StockBillService::save(m_config.kind, bill, &refusal);
        // A refusal that overrideConfirmed accepts is retried once with expiredConfirmed set; a
        // second refusal ends the save like any other.
        if (num.isEmpty() && overrideConfirmed(refusal)) {
            bill.expiredConfirmed = true;
            num = StockBillService::save(m_config.kind, bill, &refusal);
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (num.isEmpty()) {
        // A confirmable refusal has already gone through overrideConfirmed, so its message is not
        // shown a second time.
        if (!refusal.confirmable)
            Msg::show(this, refusal.message);
        if (refusal.field == QLatin1String("ware"))
            wareBox->setFocus();
        else if (refusal.field == QLatin1String("wareIn") && wareInBox)
            wareInBox->setFocus();
        else if (refusal.field == QLatin1String("handler"))
            handlerBox->setFocus();
        else
            focusGrid(StringGrid1, refusal);
        return;
    }
    m_config.print(num, this);
    billSaved(false);
}

BillGrid *TfrmStockBillEntry::pickGrid(const QString &)
{
    return StringGrid1;
}

void TfrmStockBillEntry::linesChanged(const QString &)
{
    // A change to the lines reported by the base class recomputes the totals.
    mySumMoney();
}

void TfrmStockBillEntry::newBill()
{
    // The base class's new-bill request clears the form the same way as after the constructor.
    myNew();
}
