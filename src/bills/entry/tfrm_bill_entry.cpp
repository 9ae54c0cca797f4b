/*
 * Builds the shared entry window for goods bills that have a trading unit and money paid on the
 * spot. The constructor lays out the header, grid and money boxes, fills the drop-downs and starts
 * a new bill. Grid changes run mySumMoney, which rewrites the total quantity and amount and resets
 * the paid amount to that total; editing the paid box then derives the hidden outstanding amount.
 * Saving gathers the window with currentBill, hands it to the Config's save function, and on
 * refusal shows the message and moves focus with focusField. FormShow reloads a pre-stored bill
 * when EditNum is set and a load function is given.
 */
#include "bills/entry/tfrm_bill_entry.h"
#include "bills/entry/entry_totals.h"
#include "bills/entry/lookup_modes.h"
#include "bills/entry/tfrm_find_units.h"
#include "bills/entry/tfrm_lsdj.h"
#include "bills/entry/tfrm_unit_lookup.h"
#include "masterdata/tfrm_new_units.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/db_com.h"
#include "ui/lookup_key_filter.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"
#include "ui/text_limit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// findText gives -1 for a name missing from the list, and setCurrentIndex(-1) leaves the box with
// no selection instead of keeping the previous choice.
void selectName(QComboBox *box, const QString &name)
{
    box->setCurrentIndex(box->findText(name));
}

} // namespace

// Starts from the default Config and changes only what the return bills share; each return window
// still sets its mode tag, captions, labels and save function, as TfrmCG_O_In's windowConfig does.
TfrmBillEntry::Config TfrmBillEntry::Config::returnBill()
{
    Config c;
    c.unitHint = QStringLiteral("录入单位名称的拼音首字母，按回车或双击...");
    c.dateLabel = QStringLiteral("退货日期：");
    c.grid = BillGrid::Layout::nineColumns();
    c.gridHint = false;
    c.preStore = false;
    c.pickSingleUnit = false;
    c.newClearsContact = false;
    c.closeAfterSave = false;
    return c;
}

TfrmBillEntry::TfrmBillEntry(const Config &config, QWidget *parent)
    : TfrmLineEntry(config.caption, parent), Edit1(new QLineEdit(this)), Edit7(new QLineEdit(this)),
      Edit8(new QLineEdit(this)), Edit9(new QLineEdit(this)), DBLookupComboBox1(new QComboBox(this)),
      DBLookupComboBox2(new QComboBox(this)), DBLookupComboBox3(new QComboBox(this)),
      DBLookupComboBox4(new QComboBox(this)), Edit2(new QLineEdit(this)), Edit3(new QLineEdit(this)),
      Edit4(new QLineEdit(this)), Edit5(new QLineEdit(this)), Edit6(new QLineEdit(this)),
      CheckBox2(new QCheckBox(QStringLiteral("预存"), this)), StringGrid1(new BillGrid(config.grid, this)),
      m_config(config)
{
    TextLimit::set(Edit1, 50);
    TextLimit::set(Edit5, 100);
    Edit2->setReadOnly(true);
    Edit6->setReadOnly(true);
    // Edit4 stays hidden but is still written by mySumMoney and Edit3Change, so the outstanding
    // amount is kept without being shown.
    Edit4->hide();
    // Typing stops at 10 characters; a total set by the program is never cut.
    NumericKeyFilter::install(Edit3, QStringLiteral("."), 10);
    CheckBox2->setToolTip(config.preStoreHint);
    // The pre-store box is hidden when the bill kind has none; myNew unchecks it, so currentBill
    // then always reports preStore as false.
    CheckBox2->setVisible(config.preStore);
    if (!config.gridHint)
        StringGrid1->setToolTip(QString());

    // Header: the unit and where the goods go.
    auto *info = new QGroupBox(config.infoGroup, this);
    auto *ig = new QGridLayout(info);
    const auto label = [this](const QString &t) { return new QLabel(t, this); };
    ig->addWidget(label(config.unitLabel), 0, 0);
    ig->addWidget(Edit1, 0, 1, 1, 3);
    ig->addWidget(label(QStringLiteral("联  系  人：")), 0, 4);
    ig->addWidget(Edit7, 0, 5);
    ig->addWidget(label(QStringLiteral("联系电话：")), 0, 6);
    ig->addWidget(Edit8, 0, 7);
    ig->addWidget(label(QStringLiteral("地        址：")), 1, 0);
    ig->addWidget(Edit9, 1, 1, 1, 3);
    auto *hint = label(config.unitHint);
    hint->setStyleSheet(QStringLiteral("color: #0000c0;"));
    ig->addWidget(hint, 1, 4, 1, 4);
    ig->addWidget(label(config.dateLabel), 2, 0);
    ig->addWidget(DateTimePicker1, 2, 1);
    ig->addWidget(label(QStringLiteral("仓库名称：")), 2, 2);
    ig->addWidget(DBLookupComboBox2, 2, 3);
    ig->addWidget(label(QStringLiteral("经  手  人：")), 2, 4);
    ig->addWidget(DBLookupComboBox3, 2, 5);
    ig->setColumnStretch(1, 1);
    ig->setColumnStretch(3, 1);
    ig->setColumnStretch(5, 1);
    ig->setColumnStretch(7, 1);

    auto *goods = new QGroupBox(
        QStringLiteral("商品信息 在商品编码处录入商品名称或商品名称拼音首字母或商品编码，按回车或鼠标双击..."), this);
    auto *gl = new QVBoxLayout(goods);
    gl->setContentsMargins(4, 4, 4, 4);
    gl->addWidget(StringGrid1);

    auto *money = new QGroupBox(config.moneyGroup, this);
    auto *mg = new QGridLayout(money);
    mg->addWidget(label(QStringLiteral("合计数量：")), 0, 0);
    mg->addWidget(Edit6, 0, 1);
    mg->addWidget(label(QStringLiteral("合计金额：")), 0, 2);
    mg->addWidget(Edit2, 0, 3);
    mg->addWidget(label(config.paidLabel), 0, 4);
    mg->addWidget(Edit3, 0, 5);
    mg->addWidget(label(config.methodLabel), 1, 0);
    mg->addWidget(DBLookupComboBox1, 1, 1);
    mg->addWidget(label(config.personLabel), 1, 2);
    mg->addWidget(DBLookupComboBox4, 1, 3);
    mg->addWidget(label(QStringLiteral("备        注：")), 1, 4);
    mg->addWidget(Edit5, 1, 5);
    // Kept in a member so subclasses can reach this row through checkRow() and add their own boxes
    // beside the buttons.
    m_checkRow = new QHBoxLayout;
    m_checkRow->addWidget(CheckBox1);
    m_checkRow->addWidget(CheckBox2);
    m_checkRow->addStretch(1);
    m_checkRow->addWidget(BitBtn1);
    m_checkRow->addWidget(BitBtn2);
    mg->addLayout(m_checkRow, 2, 0, 1, 6);
    mg->setColumnStretch(1, 1);
    mg->setColumnStretch(3, 1);
    mg->setColumnStretch(5, 1);

    auto *main = new QVBoxLayout(this);
    main->addWidget(info);
    main->addWidget(goods, 1);
    main->addWidget(money);

    // FormCreate: the drop-downs, then a new bill.
    DBComAccount(DBLookupComboBox1);
    DBComWare(DBLookupComboBox2);
    DBComStaff(DBLookupComboBox3);
    DBComStaff(DBLookupComboBox4);

    // Each of the four unit boxes runs the same unit lookup, which filters on all four texts at
    // once.
    for (QLineEdit *e : {Edit1, Edit7, Edit8, Edit9})
        LookupKeyFilter::install(e, [this] { myFindUnits(); });
    connect(StringGrid1, &BillGrid::lookupRequested, this, &TfrmBillEntry::myFindSP);
    // The grid's unit and batch handling is wired to the window's mode tag and to the warehouse
    // box, so batches follow the chosen warehouse.
    watchUnits(StringGrid1, m_config.modeTag);
    watchBatches(StringGrid1, DBLookupComboBox2);
    connect(StringGrid1, &BillGrid::linesChanged, this, &TfrmBillEntry::mySumMoney);
    connect(StringGrid1, &BillGrid::historyRequested, this, &TfrmBillEntry::L1Click);
    connect(Edit3, &QLineEdit::textChanged, this, &TfrmBillEntry::Edit3Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmBillEntry::BitBtn1Click);

    // Runs last because myNew selects default names in drop-downs that must already be filled.
    myNew();
}

void TfrmBillEntry::myNew()
{
    StringGrid1->clearAll();
    StringGrid1->setCurrent(1, StringGrid1->layout().codeColumn);
    for (QLineEdit *e : {Edit1, Edit5})
        e->clear();
    // Return bills turn this off, so contact, phone and address carry over to the next bill.
    if (m_config.newClearsContact)
        for (QLineEdit *e : {Edit7, Edit8, Edit9})
            e->clear();
    Edit2->setText(QStringLiteral("0"));
    Edit3->setText(QStringLiteral("0"));
    Edit4->setText(QStringLiteral("0"));
    Edit6->setText(QStringLiteral("0"));
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(false);
    // Clearing the unit key makes the price history and the save see no unit until one is picked
    // again.
    Lab_Units.clear();
    Lab_Count.clear();
    // The defaults come from the shop globals; a name missing from a list leaves that box empty,
    // as selectName shows.
    selectName(DBLookupComboBox1, myZH);
    selectName(DBLookupComboBox2, myCK);
    selectName(DBLookupComboBox3, myJSR);
    selectName(DBLookupComboBox4, mySFKR);
    DateTimePicker1->setDate(QDate::fromString(myWorkDate, QStringLiteral("yyyy-MM-dd")));
}

// Picks the unit only when the query finds exactly one. Reading stops after two rows, so with
// three matches the loop reads two, found.size() is 2 and nothing is picked. The ID column is read
// by name, and columns 0 to 3 fill name, contact, phone and address in UnitPick's order.
void TfrmBillEntry::myOne()
{
    const LookupStatement s = LookupModes::singleUnitQuery(m_config.modeTag);
    try {
        QSqlQuery q = Sql::exec(s.text, s.values);
        QList<UnitPick> found;
        while (q.next() && found.size() < 2)
            found.append({q.value(QStringLiteral("ID")).toLongLong(), q.value(0).toString(), q.value(1).toString(),
                          q.value(2).toString(), q.value(3).toString()});
        if (found.size() == 1)
            acceptUnit(m_config.modeTag, found.first());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}

void TfrmBillEntry::myFindUnits()
{
    const QString tag = m_config.modeTag;
    // The same four texts go both into the query and to the dialog as what was typed.
    UnitLookup::find(this, tag, LookupModes::unitQuery(tag, Edit1->text(), Edit7->text(), Edit8->text(), Edit9->text()),
                     this, {Edit1->text(), Edit7->text(), Edit8->text(), Edit9->text()});
}

void TfrmBillEntry::myFindSP()
{
    findGoods(StringGrid1, m_config.modeTag);
}

void TfrmBillEntry::mySumMoney()
{
    // Totals are taken from the lines as currentBill reads them, so they match what the save
    // receives.
    const EntryTotals t = EntryTotals::of(currentBill().lines);
    Edit6->setText(sumText(t.quantity));
    // Lab_Count copies the displayed quantity text rather than the raw number.
    Lab_Count = Edit6->text();
    Edit2->setText(sumText(t.amount));
    // Every change to the lines resets the paid amount to the full total, so an amount typed
    // earlier is lost. This setText also fires Edit3Change.
    Edit3->setText(Edit2->text());
    Edit4->setText(QStringLiteral("0"));
}

void TfrmBillEntry::Edit3Change()
{
    // Outstanding equals total minus paid; with a total of 120 and 100 paid it shows 20.
    Edit4->setText(sumText(EntryTotals::number(Edit2->text()) - EntryTotals::number(Edit3->text())));
}

void TfrmBillEntry::L1Click()
{
    // The history needs both a unit and a line with goods. Each check shows its configured message
    // and moves focus to the field that is missing.
    if (Lab_Units.isEmpty()) {
        Msg::show(this, m_config.historyNoUnit);
        Edit1->setFocus();
        return;
    }
    BillGrid *g = StringGrid1;
    const int line = g->currentLine();
    if (!g->hasGoods(line)) {
        Msg::show(this, m_config.historyNoGoods);
        g->setFocus();
        return;
    }
    TfrmLSDJ dlg(this);
    dlg.kind = m_config.historyKind;
    dlg.unitId = Lab_Units.toLongLong();
    // The goods key is read from the layout's key column; the title joins the code in column 1 and
    // the name in column 2.
    dlg.goodsId = g->text(line, g->layout().keyColumn).toLongLong();
    dlg.setWindowTitle(g->text(line, 1) + QLatin1Char(' ') + g->text(line, 2) + QStringLiteral(" 历史单价"));
    dlg.exec();
}

// The paid amount is passed on as text, and the lines are read from the grid at the time of the
// call.
EntryBill TfrmBillEntry::currentBill() const
{
    EntryBill b;
    b.editNum = EditNum;
    b.unitId = Lab_Units.toLongLong();
    b.unitName = Edit1->text();
    b.contact = Edit7->text();
    b.phone = Edit8->text();
    b.address = Edit9->text();
    b.billDate = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    b.ware = DBLookupComboBox2->currentText();
    b.handler = DBLookupComboBox3->currentText();
    b.paid = Edit3->text();
    b.method = DBLookupComboBox1->currentText();
    b.person = DBLookupComboBox4->currentText();
    b.remark = Edit5->text();
    b.preStore = CheckBox2->isChecked();
    b.lines = linesOf(StringGrid1);
    return b;
}

void TfrmBillEntry::focusField(const EntryCheck &c)
{
    // The field names match what the save's refusal reports; an unknown name leaves the focus
    // where it is.
    if (c.field == QLatin1String("unit"))
        Edit1->setFocus();
    else if (c.field == QLatin1String("ware"))
        DBLookupComboBox2->setFocus();
    else if (c.field == QLatin1String("handler"))
        DBLookupComboBox3->setFocus();
    else if (c.field == QLatin1String("paid"))
        Edit3->setFocus();
    else if (c.field == QLatin1String("method"))
        DBLookupComboBox1->setFocus();
    else if (c.field == QLatin1String("person"))
        DBLookupComboBox4->setFocus();
    else if (c.field == QLatin1String("grid"))
        focusGrid(StringGrid1, c);
}

void TfrmBillEntry::BitBtn1Click()
{
    EntryBill bill = currentBill();
    EntryCheck refusal;
    QString num;
    try {
        // The first save may refuse with a confirmable check. If the user confirms it, the same
        // bill is saved again with expiredConfirmed set, and the second result replaces the first.
        num = m_config.save(bill, &refusal);
        if (num.isEmpty() && overrideConfirmed(refusal)) {
            bill.expiredConfirmed = true;
            num = m_config.save(bill, &refusal);
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (num.isEmpty()) {
        // An override the user declined was asked already.
        if (!refusal.confirmable)
            Msg::show(this, refusal.message);
        focusField(refusal);
        return;
    }
    // A pre-stored bill is saved without printing.
    if (!bill.preStore)
        printBill(num);
    // A re-edited bill runs the list's refresh callback, if one is set, and then closes the dialog
    // instead of starting a new bill.
    if (!EditNum.isEmpty()) {
        if (onReEditSaved)
            onReEditSaved();
        accept();
        return;
    }
    // For a new bill the base class decides between closing and staying, based on the Config's
    // closeAfterSave.
    billSaved(m_config.closeAfterSave);
}

void TfrmBillEntry::newBill()
{
    myNew();
    // Only windows that pick a single unit try it again after each new bill, because myNew has
    // just cleared the unit.
    if (m_config.pickSingleUnit)
        myOne();
}

void TfrmBillEntry::linesChanged(const QString &)
{
    mySumMoney();
}

void TfrmBillEntry::FormShow()
{
    // Reloading runs only when a bill number was set before showing and the kind has a load
    // function.
    if (!EditNum.isEmpty() && m_config.load) {
        EntryBill b;
        bool found = false;
        try {
            found = m_config.load(EditNum, &b);
        } catch (const DbError &e) {
            Msg::error(this, e.text());
        }
        int line = 1;
        for (const EntryLine &l : b.lines)
            fillLine(line++, l);
        if (!b.lines.isEmpty())
            mySumMoney();
        // The header fields are filled only when the bill was found; the lines above are filled
        // either way.
        if (found) {
            Edit1->setText(b.unitName);
            Lab_Units = QString::number(b.unitId);
            DateTimePicker1->setDate(QDate::fromString(b.billDate, QStringLiteral("yyyy-MM-dd")));
            selectName(DBLookupComboBox2, b.ware);
            selectName(DBLookupComboBox3, b.handler);
            selectName(DBLookupComboBox1, b.method);
            Edit5->setText(b.remark);
            Edit7->setText(b.contact);
            Edit8->setText(b.phone);
            Edit9->setText(b.address);
        }
        // In re-edit, CheckBox1 is unchecked and hidden before the subclass hook runs.
        CheckBox1->setChecked(false);
        CheckBox1->hide();
        reEditLoaded();
    }
    if (m_config.pickSingleUnit)
        myOne();
}

void TfrmBillEntry::fillLine(int line, const EntryLine &l)
{
    const BillGrid::Layout &g = StringGrid1->layout();
    // Builds a column-to-text map for the layout, with code, name and spec fixed in columns 1 to
    // 3. The remark goes in the column right after the amount.
    QMap<int, QString> cells{{1, l.code},
                             {2, l.name},
                             {3, l.spec},
                             {g.unitColumn, l.unit},
                             {g.priceColumn, l.price},
                             {g.quantityColumn, l.quantity},
                             {g.amountColumn, l.amount},
                             {g.amountColumn + 1, l.remark},
                             {g.keyColumn, QString::number(l.goodsId)}};
    if (g.discountColumn >= 0)
        cells.insert(g.discountColumn, l.discount);
    // The purchase price takes the column after the key only if that column exists and is not the
    // rate column. For example, with 11 columns, key 9 and rate 10, column 10 gets the factor
    // instead of the purchase price.
    if (g.keyColumn + 1 < g.columns.size() && g.keyColumn + 1 != g.rateColumn)
        cells.insert(g.keyColumn + 1, l.purchasePrice);
    if (g.rateColumn >= 0)
        cells.insert(g.rateColumn, l.factor.isEmpty() ? QStringLiteral("1") : l.factor);
    // A batch line read back keeps the batch it was saved with.
    if (g.batchColumn >= 0 && !l.batch.isEmpty()) {
        cells.insert(g.batchColumn, l.batch);
        cells.insert(g.batchColumn + 1, l.made);
        cells.insert(g.batchColumn + 2, l.expiry);
        // The made date and expiry sit in the two columns after the batch, and the pick column is
        // marked "1". syncBatches then updates the grid's batch state for the line.
        cells.insert(g.batchPickColumn, QStringLiteral("1"));
    }
    StringGrid1->setLine(line, cells);
    syncBatches(StringGrid1, line);
}

BillGrid *TfrmBillEntry::pickGrid(const QString &)
{
    // This window has one grid, so every mode tag is routed to it.
    return StringGrid1;
}

qint64 TfrmBillEntry::pickUnitId() const
{
    return Lab_Units.toLongLong();
}

void TfrmBillEntry::acceptUnit(const QString &modeTag, const UnitPick &unit)
{
    Edit1->setText(unit.name);
    // Whether the pick overwrites contact, phone and address depends on the mode tag; the name and
    // key are always set.
    if (LookupModes::unitPickFillsContact(modeTag)) {
        Edit7->setText(unit.contact);
        Edit8->setText(unit.phone);
        Edit9->setText(unit.address);
    }
    Lab_Units = QString::number(unit.id);
    // Focus moves to the grid so goods entry can follow straight after the unit.
    StringGrid1->setFocus();
}

void TfrmBillEntry::acceptNewUnit(const QString &modeTag, const NewUnit &unit)
{
    // A quick-added unit goes through the same path as a looked-up one.
    acceptUnit(modeTag, {unit.id, unit.name, unit.contact, unit.phone, unit.address});
}
