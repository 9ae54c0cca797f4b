#include "bills/entry/tfrm_bill_entry.h"
#include "bills/entry/entry_totals.h"
#include "bills/entry/lookup_modes.h"
#include "bills/entry/tfrm_find_shop.h"
#include "bills/entry/tfrm_find_units.h"
#include "bills/entry/tfrm_lsdj.h"
#include "bills/entry/tfrm_unit_lookup.h"
#include "masterdata/tfrm_new_shop.h"
#include "masterdata/tfrm_new_units.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/db_com.h"
#include "ui/lookup_key_filter.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"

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

void selectName(QComboBox *box, const QString &name)
{
    box->setCurrentIndex(box->findText(name));
}

} // namespace

TfrmBillEntry::TfrmBillEntry(const Config &config, QWidget *parent)
    : QDialog(parent), Edit1(new QLineEdit(this)), Edit7(new QLineEdit(this)), Edit8(new QLineEdit(this)),
      Edit9(new QLineEdit(this)), DateTimePicker1(new QDateEdit(this)), DBLookupComboBox1(new QComboBox(this)),
      DBLookupComboBox2(new QComboBox(this)), DBLookupComboBox3(new QComboBox(this)),
      DBLookupComboBox4(new QComboBox(this)), Edit2(new QLineEdit(this)), Edit3(new QLineEdit(this)),
      Edit4(new QLineEdit(this)), Edit5(new QLineEdit(this)), Edit6(new QLineEdit(this)),
      CheckBox1(new QCheckBox(QStringLiteral("连续新增"), this)), CheckBox2(new QCheckBox(QStringLiteral("预存"), this)),
      StringGrid1(new BillGrid(config.grid, this)), BitBtn1(new QPushButton(QStringLiteral("保存"), this)),
      BitBtn2(new QPushButton(QStringLiteral("退出"), this)), m_config(config)
{
    setWindowTitle(config.caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(860, 570);

    Edit1->setMaxLength(50);
    Edit5->setMaxLength(100);
    Edit2->setReadOnly(true);
    Edit6->setReadOnly(true);
    Edit4->hide();
    // Typing stops at 10 characters; a total set by the program is never cut.
    NumericKeyFilter::install(Edit3, QStringLiteral("."), 10);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    CheckBox2->setToolTip(config.preStoreHint);
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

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

    for (QLineEdit *e : {Edit1, Edit7, Edit8, Edit9})
        LookupKeyFilter::install(e, [this] { myFindUnits(); });
    connect(StringGrid1, &BillGrid::lookupRequested, this, &TfrmBillEntry::myFindSP);
    connect(StringGrid1, &BillGrid::linesChanged, this, &TfrmBillEntry::mySumMoney);
    connect(StringGrid1, &BillGrid::historyRequested, this, &TfrmBillEntry::L1Click);
    connect(Edit3, &QLineEdit::textChanged, this, &TfrmBillEntry::Edit3Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmBillEntry::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    myNew();
}

void TfrmBillEntry::myNew()
{
    StringGrid1->clearAll();
    StringGrid1->setCurrent(1, StringGrid1->layout().codeColumn);
    for (QLineEdit *e : {Edit1, Edit5, Edit7, Edit8, Edit9})
        e->clear();
    Edit2->setText(QStringLiteral("0"));
    Edit3->setText(QStringLiteral("0"));
    Edit4->setText(QStringLiteral("0"));
    Edit6->setText(QStringLiteral("0"));
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(false);
    Lab_Units.clear();
    Lab_Count.clear();
    selectName(DBLookupComboBox1, myZH);
    selectName(DBLookupComboBox2, myCK);
    selectName(DBLookupComboBox3, myJSR);
    selectName(DBLookupComboBox4, mySFKR);
    DateTimePicker1->setDate(QDate::fromString(myWorkDate, QStringLiteral("yyyy-MM-dd")));
}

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
    UnitLookup::find(this, tag, LookupModes::unitQuery(tag, Edit1->text(), Edit7->text(), Edit8->text(), Edit9->text()),
                     this, {Edit1->text(), Edit7->text(), Edit8->text(), Edit9->text()});
}

void TfrmBillEntry::myFindSP()
{
    BillGrid *g = StringGrid1;
    const int line = g->currentLine();
    if (line < 1 || g->hasGoods(line))
        return;
    const QString tag = m_config.modeTag;
    const QString typed = g->text(line, g->layout().codeColumn);
    try {
        TfrmFindShop dlg(this);
        dlg.setWindowTitle(QStringLiteral("商品查找 上下键选择 回车键确认"));
        dlg.modeTag = tag;
        dlg.target = this;
        dlg.open(LookupModes::goodsQuery(tag, typed, g->goodsKeys()));
        if (dlg.rowCount() == 1) {
            g->setLine(line, LookupModes::goodsLineCells(tag, dlg.pick(0), pickUnitId()));
            mySumMoney();
            g->setCurrent(line + 1, g->layout().codeColumn);
            return;
        }
        if (dlg.rowCount() > 1) {
            dlg.exec();
            return;
        }
        if (!typed.isEmpty()) {
            // Goods already on the bill: one more of it on its own line.
            const LookupStatement keys = LookupModes::goodsKeysQuery(tag, typed);
            QSqlQuery q = Sql::exec(keys.text, keys.values);
            QList<qint64> ids;
            while (q.next() && ids.size() < 2)
                ids.append(q.value(0).toLongLong());
            const int other = ids.size() == 1 ? g->lineOfGoods(ids.first()) : 0;
            if (other > 0) {
                const int qc = g->layout().quantityColumn;
                g->setText(other, qc, numText(EntryTotals::number(g->text(other, qc)) + 1));
                g->recomputeAmount(other);
                mySumMoney();
                g->setText(line, g->layout().codeColumn, QString());
                return;
            }
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // Nothing found: the goods quick-add, which writes the new item into this line.
    TfrmNewShop add(this);
    add.modeTag = tag;
    add.target = this;
    add.codeEdit()->setText(typed);
    add.exec();
}

void TfrmBillEntry::mySumMoney()
{
    const EntryTotals t = EntryTotals::of(currentBill().lines);
    Edit6->setText(numText(t.quantity));
    Lab_Count = Edit6->text();
    Edit2->setText(numText(t.amount));
    Edit3->setText(Edit2->text());
    Edit4->setText(QStringLiteral("0"));
}

void TfrmBillEntry::Edit3Change()
{
    Edit4->setText(numText(EntryTotals::number(Edit2->text()) - EntryTotals::number(Edit3->text())));
}

void TfrmBillEntry::L1Click()
{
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
    dlg.goodsId = g->text(line, g->layout().keyColumn).toLongLong();
    dlg.setWindowTitle(g->text(line, 1) + QLatin1Char(' ') + g->text(line, 2) + QStringLiteral(" 历史单价"));
    dlg.exec();
}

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
    const BillGrid::Layout &l = StringGrid1->layout();
    const int remarkColumn = l.amountColumn + 1;
    const bool carriesPurchase = l.keyColumn + 1 < l.columns.size();
    for (int r = 1; r <= BillGrid::kLines; ++r) {
        const BillGrid *g = StringGrid1;
        if (!g->hasGoods(r))
            continue;
        EntryLine e;
        e.row = r;
        e.goodsId = g->text(r, l.keyColumn).toLongLong();
        e.code = g->text(r, 1);
        e.name = g->text(r, 2);
        e.spec = g->text(r, 3);
        e.unit = g->text(r, 4);
        e.price = g->text(r, l.priceColumn);
        if (l.discountColumn >= 0)
            e.discount = g->text(r, l.discountColumn);
        e.quantity = g->text(r, l.quantityColumn);
        e.amount = g->text(r, l.amountColumn);
        e.remark = g->text(r, remarkColumn);
        if (carriesPurchase)
            e.purchasePrice = g->text(r, l.keyColumn + 1);
        b.lines.append(e);
    }
    return b;
}

void TfrmBillEntry::focusField(const EntryCheck &c)
{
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
    else if (c.field == QLatin1String("grid")) {
        StringGrid1->setFocus();
        if (c.row > 0)
            StringGrid1->setCurrent(c.row, c.column > 0 ? c.column : StringGrid1->layout().codeColumn);
    }
}

void TfrmBillEntry::BitBtn1Click()
{
    const EntryBill bill = currentBill();
    EntryCheck refusal;
    QString num;
    try {
        num = m_config.save(bill, &refusal);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (num.isEmpty()) {
        Msg::show(this, refusal.message);
        focusField(refusal);
        return;
    }
    if (!bill.preStore)
        printBill(num);
    if (!EditNum.isEmpty()) {
        if (onReEditSaved)
            onReEditSaved();
        accept();
        return;
    }
    if (CheckBox1->isChecked()) {
        myNew();
        myOne();
    } else {
        accept();
    }
}

void TfrmBillEntry::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmBillEntry::keyPressEvent(QKeyEvent *event)
{
    // Esc does not throw away a bill being keyed; "退出" closes the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmBillEntry::FormShow()
{
    if (!EditNum.isEmpty()) {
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
        CheckBox1->setChecked(false);
        CheckBox1->hide();
        reEditLoaded();
    }
    myOne();
}

void TfrmBillEntry::fillLine(int line, const EntryLine &l)
{
    const BillGrid::Layout &g = StringGrid1->layout();
    QMap<int, QString> cells{{1, l.code},
                             {2, l.name},
                             {3, l.spec},
                             {4, l.unit},
                             {g.priceColumn, l.price},
                             {g.quantityColumn, l.quantity},
                             {g.amountColumn, l.amount},
                             {g.amountColumn + 1, l.remark},
                             {g.keyColumn, QString::number(l.goodsId)}};
    if (g.discountColumn >= 0)
        cells.insert(g.discountColumn, l.discount);
    if (g.keyColumn + 1 < g.columns.size())
        cells.insert(g.keyColumn + 1, l.purchasePrice);
    StringGrid1->setLine(line, cells);
}

BillGrid *TfrmBillEntry::pickGrid(const QString &)
{
    return StringGrid1;
}

qint64 TfrmBillEntry::pickUnitId() const
{
    return Lab_Units.toLongLong();
}

void TfrmBillEntry::pickDone(const QString &)
{
    mySumMoney();
}

void TfrmBillEntry::acceptUnit(const QString &modeTag, const UnitPick &unit)
{
    Edit1->setText(unit.name);
    if (LookupModes::unitPickFillsContact(modeTag)) {
        Edit7->setText(unit.contact);
        Edit8->setText(unit.phone);
        Edit9->setText(unit.address);
    }
    Lab_Units = QString::number(unit.id);
    StringGrid1->setFocus();
}

void TfrmBillEntry::acceptNewUnit(const QString &modeTag, const NewUnit &unit)
{
    acceptUnit(modeTag, {unit.id, unit.name, unit.contact, unit.phone, unit.address});
}

void TfrmBillEntry::acceptNewShop(const QString &modeTag, const NewShop &goods)
{
    GoodsPick p;
    p.id = goods.id;
    p.code = goods.code;
    p.name = goods.name;
    p.spec = goods.spec;
    p.unit = goods.unit;
    p.remark = goods.remark;
    p.purchase = goods.purchase;
    p.sales = goods.sales;
    p.discount = goods.discount;
    StringGrid1->setLine(StringGrid1->currentLine(), LookupModes::goodsLineCells(modeTag, p, pickUnitId(), false));
    mySumMoney();
}
