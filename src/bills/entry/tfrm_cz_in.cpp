/*
 * Runs the assembly window, which uses two grids. The top grid holds goods leaving the warehouse
 * chosen in DBLookupComboBox1, and the bottom grid holds goods arriving in DBLookupComboBox2. Each
 * grid has its own mode tag, so lookups and pickGrid send picked goods to the right grid. Saving
 * puts both grids into one StockBill, passes it to AssemblyService::save, and tries once more if
 * the user confirms an override. After a refusal, focus moves to the refused field or grid.
 */
#include "bills/entry/tfrm_cz_in.h"
#include "bills/entry/assembly_service.h"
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

const QString kOutTag = QStringLiteral("cz");
const QString kInTag = QStringLiteral("czrk");
const QString kGoodsHint =
    QStringLiteral(" 在商品编码处录入商品名称或商品名称拼音首字母或商品编码，按回车或鼠标双击...");

// The incoming grid uses the nine-column layout with no popup menu and with batches on; the
// outgoing grid uses the assembly layout with batches off.
BillGrid::Layout inLayout()
{
    BillGrid::Layout l = BillGrid::Layout::nineColumns();
    l.popupMenu = false;
    return l.withBatches(true);
}

// Wraps a grid in a captioned box that adds the goods-entry hint, and clears the grid's tooltip.
QGroupBox *gridGroup(const QString &caption, BillGrid *grid, QWidget *parent)
{
    auto *box = new QGroupBox(caption + kGoodsHint, parent);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(grid);
    grid->setToolTip(QString());
    return box;
}

} // namespace

TfrmCZ_In::TfrmCZ_In(QWidget *parent)
    : TfrmLineEntry(QStringLiteral("拆装单"), parent),
      StringGrid1(new BillGrid(BillGrid::Layout::assemblyOut().withBatches(false), this)), StringGrid2(new BillGrid(inLayout(), this)),
      DBLookupComboBox1(new QComboBox(this)), DBLookupComboBox2(new QComboBox(this)),
      DBLookupComboBox3(new QComboBox(this)), Edit1(new QLineEdit(this))
{
    resize(860, 640);
    TextLimit::set(Edit1, 100);

    auto *bill = new QGroupBox(QStringLiteral("拆装信息"), this);
    auto *bg = new QGridLayout(bill);
    const auto label = [this](const QString &t) { return new QLabel(t, this); };
    bg->addWidget(label(QStringLiteral("出库仓库：")), 0, 0);
    bg->addWidget(DBLookupComboBox1, 0, 1);
    bg->addWidget(label(QStringLiteral("入库仓库：")), 0, 2);
    bg->addWidget(DBLookupComboBox2, 0, 3);
    bg->addWidget(label(QStringLiteral("经  手  人：")), 0, 4);
    bg->addWidget(DBLookupComboBox3, 0, 5);
    bg->addWidget(label(QStringLiteral("拆装日期：")), 1, 0);
    bg->addWidget(DateTimePicker1, 1, 1);
    bg->addWidget(label(QStringLiteral("备        注：")), 1, 2);
    bg->addWidget(Edit1, 1, 3, 1, 3);
    for (int c : {1, 3, 5})
        bg->setColumnStretch(c, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *main = new QVBoxLayout(this);
    main->addWidget(gridGroup(QStringLiteral("出库商品信息"), StringGrid1, this), 1);
    main->addWidget(bill);
    main->addWidget(gridGroup(QStringLiteral("入库商品信息"), StringGrid2, this), 1);
    main->addLayout(buttons);

    // FormCreate: the three drop-downs, then a new bill.
    DBComWare(DBLookupComboBox1);
    DBComWare(DBLookupComboBox2);
    DBComStaff(DBLookupComboBox3);

    connect(StringGrid1, &BillGrid::lookupRequested, this, &TfrmCZ_In::myFindSP);
    connect(StringGrid2, &BillGrid::lookupRequested, this, &TfrmCZ_In::myFindSPRK);
    // Each grid is wired with its own tag. The outgoing grid's batches follow the outgoing
    // warehouse box, while the incoming grid is given no warehouse box.
    watchUnits(StringGrid1, kOutTag);
    watchUnits(StringGrid2, kInTag);
    watchBatches(StringGrid1, DBLookupComboBox1);
    watchBatches(StringGrid2, nullptr);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmCZ_In::BitBtn1Click);

    myNew();
}

void TfrmCZ_In::myNew()
{
    for (BillGrid *g : {StringGrid1, StringGrid2}) {
        g->clearAll();
        g->setCurrent(1, g->layout().codeColumn);
    }
    Edit1->clear();
    CheckBox1->setChecked(true);
    // Both warehouses default to the same shop warehouse, myCK, until the user changes one.
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findText(myCK));
    DBLookupComboBox2->setCurrentIndex(DBLookupComboBox2->findText(myCK));
    DBLookupComboBox3->setCurrentIndex(DBLookupComboBox3->findText(myJSR));
    DateTimePicker1->setDate(QDate::fromString(myWorkDate, QStringLiteral("yyyy-MM-dd")));
}

void TfrmCZ_In::myFindSP()
{
    findGoods(StringGrid1, kOutTag);
}

void TfrmCZ_In::myFindSPRK()
{
    findGoods(StringGrid2, kInTag);
}

StockBill TfrmCZ_In::currentBill() const
{
    StockBill b;
    b.ware = DBLookupComboBox1->currentText();
    b.wareIn = DBLookupComboBox2->currentText();
    b.handler = DBLookupComboBox3->currentText();
    b.remark = Edit1->text();
    b.billDate = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    // lines come from the outgoing grid and linesIn from the incoming grid.
    b.lines = linesOf(StringGrid1);
    b.linesIn = linesOf(StringGrid2);
    return b;
}

void TfrmCZ_In::BitBtn1Click()
{
    EntryCheck refusal;
    QString num;
    StockBill bill = currentBill();
    try {
        num = AssemblyService::save(bill, &refusal);
        // The retry with expiredConfirmed runs only when the first save refused and the user
        // confirmed the override.
        if (num.isEmpty() && overrideConfirmed(refusal)) {
            bill.expiredConfirmed = true;
            num = AssemblyService::save(bill, &refusal);
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (num.isEmpty()) {
        if (!refusal.confirmable)
            Msg::show(this, refusal.message);
        // Header fields map to their boxes; QMap::value gives nullptr for any other name. In that
        // case "gridIn" focuses the incoming grid and every other name the outgoing grid.
        const QMap<QString, QWidget *> fields = {{QStringLiteral("ware"), DBLookupComboBox1},
                                                 {QStringLiteral("wareIn"), DBLookupComboBox2},
                                                 {QStringLiteral("handler"), DBLookupComboBox3}};
        if (QWidget *w = fields.value(refusal.field))
            w->setFocus();
        else
            focusGrid(refusal.field == QLatin1String("gridIn") ? StringGrid2 : StringGrid1, refusal);
        return;
    }
    // Passes false to the base class in the place where TfrmBillEntry passes closeAfterSave.
    billSaved(false);
}

BillGrid *TfrmCZ_In::pickGrid(const QString &modeTag)
{
    // Any tag other than "czrk" goes to the outgoing grid.
    return modeTag == kInTag ? StringGrid2 : StringGrid1;
}

void TfrmCZ_In::newBill()
{
    myNew();
}
