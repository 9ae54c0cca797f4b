// The line-detail lists: lines of live bills newest first with their sums, the contact box,
// the sales cost and profit, the cost correction, the statistics sheet (grouped build
// against the cell-by-cell reference, the workbook read back with openpyxl, a range wider
// than a sheet refused), "Excel" with and without cost, and what differs between the
// seven lists.
#include "bill_fixture.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/sales_issue_service.h"
#include "bills/manage/bill_deletion.h"
#include "bills/manage/sales_statistics.h"
#include "bills/manage/tfrm_bill_mx.h"
#include "bills/manage/tfrm_cb_xs.h"
#include "spreadsheet/read_back.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"
#include "ui/grid_export.h"
#include "ui/result_grid.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QMenu>
#include <QTemporaryDir>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace BillFixture;

namespace {

// The same two warehouse names as in makeShop; W2 is inserted by the Scene constructor.
const QString W1 = QStringLiteral("商品仓库");
const QString W2 = QStringLiteral("二号仓库");

struct Scene
{
    // The database member is declared first, so it exists before the constructor body signs in and
    // inserts rows.
    TestDb db{QStringLiteral("2024-03-20")};
    qint64 supplier = 0, c1 = 0, c2 = 0, apple = 0, pear = 0, plum = 0;

    Scene()
    {
        signIn();
        myFKC = true;
        Sql::exec("insert into SWare(theName,Remark,theState) values(?,'','启用')", {W2});
        supplier = addUnit(QStringLiteral("甲公司"), QStringLiteral("供应商"));
        c1 = addUnit(QStringLiteral("乙客户"), QStringLiteral("客户"));
        // Only the second customer is given an explicit contact (李四). The statistics rows show 张三
        // for the first customer, which comes from addUnit's defaults.
        c2 = addUnit(QStringLiteral("丙客户"), QStringLiteral("客户"), QStringLiteral("李四"));
        apple = addGoods("A001", QStringLiteral("苹果"), 2, 3);
        pear = addGoods("P001", QStringLiteral("梨"), 3, 5);
        plum = addGoods("M001", QStringLiteral("李子"), 10, 12);
        // Every message box is answered with OK, and the history starts empty, so Msg::lastText
        // shows only what the test itself caused.
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
    }

    // The amount is price times count formatted by QString::number, for example 2 × 3 gives "6".
    static EntryLine line(qint64 goods, double price, double count)
    {
        EntryLine l;
        l.goodsId = goods;
        l.price = QString::number(price);
        l.quantity = QString::number(count);
        l.amount = QString::number(price * count);
        l.discount = QStringLiteral("100");
        return l;
    }

    // Bills are dated 2024-03-15, inside the March range that open() sets. The default paid amount
    // of "0" leaves the whole amount open.
    static QString save(bool sales, qint64 unit, const QString &ware, const EntryLines &lines, bool preStore = false,
                        const QString &paid = QStringLiteral("0"))
    {
        EntryBill b;
        b.unitId = unit;
        b.billDate = QStringLiteral("2024-03-15");
        b.ware = ware;
        b.handler = QStringLiteral("掌柜");
        b.paid = paid;
        b.method = QStringLiteral("现金");
        b.person = QStringLiteral("掌柜");
        b.preStore = preStore;
        b.lines = lines;
        return sales ? SalesIssueService::save(b) : PurchaseReceiptService::save(b);
    }
};

// The window must be active before the dates are set and the query runs; the March range covers
// every bill the Scene saves.
void open(TfrmBillList &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.DateTimePicker1->setDate(QDate(2024, 3, 1));
    w.DateTimePicker2->setDate(QDate(2024, 3, 31));
    w.query();
}

QStringList column(const TfrmBillList &w, const QString &field)
{
    QStringList out;
    ResultModel *m = w.grid()->result();
    // The model may hold only its first fetch (600 lines are not all fetched at once), so
    // everything is fetched before counting rows.
    m->fetchAll();
    for (int r = 0; r < m->rowCount(); ++r)
        out.append(m->text(r, field));
    return out;
}

// The status line once it is filled (it follows the first screen).
QStringList labels(const TfrmBillList &w)
{
    // The wait's result is dropped; a timeout shows up only as a mismatch in the caller's
    // comparison.
    [[maybe_unused]] const bool filled = QTest::qWaitFor([&w] { return !w.totalsPending(); });   // else the texts differ
    // The count label comes first, then the sum labels in their order.
    QStringList out = {w.Label1->text()};
    for (const QLabel *l : w.sumLabels)
        out.append(l->text());
    return out;
}

// A cell of a sheet read back (1-based row and column).
QJsonObject cell(const QJsonObject &sheet, int row, int column)
{
    // Cells are stored row by row. An index past the end yields an undefined value, which turns
    // into an empty object.
    return sheet[QStringLiteral("cells")].toArray().at(row - 1).toArray().at(column - 1).toObject();
}

QStringList rowText(const QJsonObject &sheet, int row)
{
    QStringList out;
    for (const QJsonValue &c : sheet[QStringLiteral("cells")].toArray().at(row - 1).toArray())
        out.append(c.toObject()[QStringLiteral("v")].toVariant().toString());
    return out;
}

// Workbooks go to a temporary folder and are "opened" by recording their name.
struct SheetFolder
{
    QTemporaryDir dir;
    QString opened;
    SheetFolder()
    {
        GridExport::setFolder(dir.path());
        // The opener reports success without opening anything, so the test sees which file would
        // have been opened.
        GridExport::setOpener([this](const QString &f) {
            opened = f;
            return true;
        });
    }
    // The opener is reset when the folder goes away, so a later test does not write into a removed
    // closure.
    ~SheetFolder() { GridExport::setOpener({}); }
};

QStringList visibleColumns(const ResultGrid *g)
{
    // Field names of the columns that are not hidden, in model order; sevenLists compares these
    // against each list's expected titles.
    QStringList out;
    for (int c = 0; c < g->result()->columnCount(); ++c)
        if (!g->isColumnHidden(c))
            out.append(g->result()->fields().at(c));
    return out;
}

} // namespace

class TestBillLines : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Msg::setResponder({}); }
    void purchaseLines();
    void contactBoxHidesAndSearches();
    void titleClickSortsTheWholeList();
    void salesCostAndProfit();
    void costCorrection();
    void costRefusals_data();
    void costRefusals();
    void statisticsBothWays();
    void statisticsKeepsNonAsciiCase();
    void statisticsWorkbook();
    void statisticsWiderThanASheet();
    void excelOfTheSalesLines();
    void sevenLists_data();
    void sevenLists();
};

void TestBillLines::purchaseLines()
{
    Scene s;
    // Lines: 3 apples at 2, 4 pears at 3 and 1 plum at 10 come to 8 units and 28. The pre-stored
    // bill adds 5 apples for 10, giving totals of 13 and 38.
    const QString num = Scene::save(false, s.supplier, W1,
                                    {Scene::line(s.apple, 2, 3), Scene::line(s.pear, 3, 4), Scene::line(s.plum, 10, 1)});
    Scene::save(false, s.supplier, W1, {Scene::line(s.apple, 2, 5)}, true);
    TfrmJH_MX w;
    open(w);
    // Newest line first; the pre-stored bill's line is listed and summed.
    QCOMPARE(column(w, "商品名称"), (QStringList{"苹果", "李子", "梨", "苹果"}));
    QCOMPARE(labels(w), (QStringList{"采购入库明细数量：4", "数量合计：13", "金额合计：38"}));
    // Goods filter by pinyin-free name, and by code.
    auto *goods = qobject_cast<QLineEdit *>(w.filterInput("商品名称"));
    goods->setText("苹");
    w.query();
    // Only the two apple lines match: 3 + 5 = 8 units and 6 + 10 = 16.
    QCOMPARE(labels(w), (QStringList{"采购入库明细数量：2", "数量合计：8", "金额合计：16"}));
    // The name filter is switched off so that only the code filter applies; "M0" matches plum's
    // M001 alone.
    w.filterBox("商品名称")->setChecked(false);
    qobject_cast<QLineEdit *>(w.filterInput("商品编码"))->setText("M0");
    w.query();
    QCOMPARE(column(w, "单号"), QStringList{num});
    // The deleted bill's lines leave the list.
    w.filterBox("商品编码")->setChecked(false);
    QVERIFY(BillDeletion::remove(BillKind::JH, num));
    w.query();
    // Only the pre-stored bill's apple line is left.
    QCOMPARE(column(w, "商品名称"), QStringList{"苹果"});
}

void TestBillLines::contactBoxHidesAndSearches()
{
    Scene s;
    TfrmJH_MX w;
    open(w);
    QVERIFY(!w.grid()->isColumnHiddenOf("联系人"));
    // The bill is saved after the list was opened, so it appears only because ticking the box runs
    // the query again.
    Scene::save(false, s.supplier, W1, {Scene::line(s.apple, 2, 3)});
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton);   // ticking searches again
    QCOMPARE(w.grid()->result()->rowCount(), 1);
    for (const char *c : {"联系人", "联系电话", "地址"})
        QVERIFY(w.grid()->isColumnHiddenOf(QString::fromUtf8(c)));
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
    QVERIFY(!w.grid()->isColumnHiddenOf("地址"));
}

void TestBillLines::titleClickSortsTheWholeList()
{
    // More lines than the first fetch: a title click queries them all again in its order.
    Scene s;
    Sql::exec("insert into UJH(theDate,theNum,myDate,UID,theDel,WName,UName,IName,Remark) "
              "values('2024-03-15','JH-1','2024-03-15',?,'否','商品仓库','掌柜','u','')",
              {s.supplier});
    // Because 37 and 600 share no factor, (i×37) mod 600 + 1 takes each value from 1 to 600
    // exactly once. Sorted ascending, row r therefore holds r + 1. The newest line is i = 599,
    // which gives 22163 mod 600 + 1 = 564.
    const int n = 600;
    for (int i = 0; i < n; ++i)
        Sql::exec("insert into UJH_List(theNum,SID,thePrice,theCount,theSum,Remark,theBH) values('JH-1',?,1,?,?,'',?)",
                  {s.apple, (i * 37) % n + 1, (i * 37) % n + 1, i + 1});
    TfrmJH_MX w;
    open(w);
    ResultModel *m = w.grid()->result();
    QVERIFY(!m->allFetched());
    QCOMPARE(m->text(0, "数量"), QString::number((599 * 37) % n + 1));   // newest line first
    const int quantity = m->column("数量");
    for (const bool ascending : {true, false}) {
        // The first click sorts ascending and the second descending. Each click queries again, so
        // everything is fetched again before checking.
        emit w.grid()->horizontalHeader()->sectionClicked(quantity);
        m->fetchAll();
        QCOMPARE(m->rowCount(), n);
        for (int r = 0; r < n; ++r)
            QCOMPARE(m->text(r, "数量").toInt(), ascending ? r + 1 : n - r);
    }
    QTRY_VERIFY(!w.totalsPending());
    // The count covers all 600 lines, not just the first fetch.
    QCOMPARE(w.Label1->text(), QStringLiteral("采购入库明细数量：600"));
}

void TestBillLines::salesCostAndProfit()
{
    Scene s;
    // Apple: 10 at 8 is 80, with a cost of 10 × 5 = 50 and a profit of 30. Pear: 2 at 5 is 10,
    // with a cost of 2 × 4.5 = 9 and a profit of 1. Totals are 12 units, 90, 59 and 31.
    const QString num = Scene::save(true, s.c1, W1, {Scene::line(s.apple, 8, 10), Scene::line(s.pear, 5, 2)});
    Sql::exec("update UXS_List set theJJ=5 where SID=?", {s.apple});
    Sql::exec("update UXS_List set theJJ=4.5 where SID=?", {s.pear});
    TfrmXS_MX w;
    open(w);
    QVERIFY(w.grid()->selectRowWhere("商品名称", "苹果"));
    QCOMPARE(w.grid()->currentText("金额"), QStringLiteral("80"));
    QCOMPARE(w.grid()->currentText("成本"), QStringLiteral("50"));
    QCOMPARE(w.grid()->currentText("利润"), QStringLiteral("30"));
    QCOMPARE(labels(w),
             (QStringList{"销售出库明细数量：2", "数量合计：12", "金额合计：90", "成本合计：59", "利润合计：31"}));
    Q_UNUSED(num);
}

void TestBillLines::costCorrection()
{
    Scene s;
    Scene::save(true, s.c1, W1, {Scene::line(s.apple, 8, 10)});
    Sql::exec("update UXS_List set theJJ=5");
    // Snapshot of every other place a cost correction could reach: the sales headers, goods cost,
    // stock, both log counts and UBB. Only theJJ in UXS_List may change.
    const auto untouched = [] {
        return TestDb::rows("select * from UXS") + TestDb::rows("select ID,theCB from SShop")
             + TestDb::rows("select * from UKC") + TestDb::rows("select count(*) from SList")
             + TestDb::rows("select count(*) from UList") + TestDb::rows("select * from UBB");
    };
    const QStringList before = untouched();
    TfrmXS_MX w;
    open(w);
    std::unique_ptr<TfrmCB_XS> dlg(w.createCostDialog());
    QVERIFY(dlg);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("修改商品成本"));
    QCOMPARE(dlg->Edit[1]->text(), QStringLiteral("苹果"));
    // Edit[6] holds the line's quantity (10). Edit9 holds the cost price (5), and Edit10 holds
    // quantity times cost price, which is recalculated as Edit9 changes: 10 × 6.5 = 65.
    QCOMPARE(dlg->Edit[6]->text(), QStringLiteral("10"));
    QCOMPARE(dlg->Edit9->text(), QStringLiteral("5"));
    QCOMPARE(dlg->Edit10->text(), QStringLiteral("50"));
    dlg->Edit9->setText("6.5");
    QCOMPARE(dlg->Edit10->text(), QStringLiteral("65"));
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    QCOMPARE(Msg::lastText(), QStringLiteral("商品成本修改 保存成功！"));
    QCOMPARE(TestDb::rows("select theJJ from UXS_List"), QStringList{"6.5"});
    QCOMPARE(untouched(), before);
    // The list was refreshed: the profit shown follows the new cost.
    QCOMPARE(w.grid()->currentText("利润"), QStringLiteral("15"));
    QTRY_VERIFY(!w.totalsPending());
    QCOMPARE(w.sumLabels.at(3)->text(), QStringLiteral("利润合计：15"));

    // A cost price of 0 is allowed.
    std::unique_ptr<TfrmCB_XS> again(w.createCostDialog());
    again->Edit9->setText("0");
    QCOMPARE(again->Edit10->text(), QStringLiteral("0"));
    QTest::mouseClick(again->BitBtn1, Qt::LeftButton);
    QCOMPARE(TestDb::rows("select theJJ from UXS_List"), QStringList{"0"});
    // With a cost of 0, the whole amount of 80 is profit.
    QCOMPARE(w.grid()->currentText("利润"), QStringLiteral("80"));

    // Nothing to correct on an empty list.
    w.filterBox("客户名称")->setChecked(true);
    qobject_cast<QLineEdit *>(w.filterInput("客户名称"))->setText("nobody");
    w.query();
    // No line matches "nobody", so no dialog is created.
    QVERIFY(!w.createCostDialog());
}

void TestBillLines::costRefusals_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << "成本单价 不能为空！";
    // A text with two decimal points is refused as a number; the message quotes the typed text.
    QTest::newRow("no number") << "1.2.3" << "成本单价 “1.2.3” 不是有效的数字，请重新录入 成本单价！";
}

void TestBillLines::costRefusals()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Scene s;
    Scene::save(true, s.c1, W1, {Scene::line(s.apple, 8, 10)});
    Sql::exec("update UXS_List set theJJ=5");
    TfrmXS_MX w;
    open(w);
    std::unique_ptr<TfrmCB_XS> dlg(w.createCostDialog());
    dlg->show();
    dlg->Edit9->setText(typed);
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    QCOMPARE(Msg::lastText(), message);
    // After a refusal the dialog stays open and the stored cost stays at 5.
    QVERIFY(dlg->isVisible());
    QCOMPARE(TestDb::rows("select theJJ from UXS_List"), QStringList{"5"});
}

void TestBillLines::statisticsBothWays()
{
    // A customer served from two warehouses gets two rows; pears sold at two prices give
    // two columns with the same figures; a deleted bill counts nowhere.
    Scene s;
    // Customer 乙 in W1: 4 apples for 12 and 2 pears at 5 for 10 make 22, with 10 paid and 12 open.
    // 乙 in W2: 1 pear at 6, with 6 open. 丙 in W1: 1 apple for 3 and 2 plums for 24 make 27, all
    // paid. 丙's plum bill in W2 is deleted and counted nowhere.
    Scene::save(true, s.c1, W1, {Scene::line(s.apple, 3, 4), Scene::line(s.pear, 5, 2)}, false, "10");
    Scene::save(true, s.c1, W2, {Scene::line(s.pear, 6, 1)});
    Scene::save(true, s.c2, W1, {Scene::line(s.apple, 3, 1), Scene::line(s.plum, 12, 2)}, false, "27");
    const QString gone = Scene::save(true, s.c2, W2, {Scene::line(s.plum, 12, 9)});
    QVERIFY(BillDeletion::remove(BillKind::XS, gone));

    SalesStatistics::Input all;
    all.dateTicked = true;
    all.from = "2024-03-01";
    all.to = "2024-03-31";
    const SalesStatSheet grouped = SalesStatistics::build(all);
    QCOMPARE(grouped.header, (QStringList{"序号", "客户名称", "联系人", "联系电话", "地址", "苹果", "李子", "梨", "梨",
                                          "合计数量", "合计金额", "收款金额", "应收金额", "仓库名称", "经手人"}));
    // Four goods columns: apple, plum, and pear twice (priced 5 and 6); each row carries the same
    // figure in both pear columns.
    QCOMPARE(grouped.goodsColumns, 4);
    QCOMPARE(grouped.rows.size(), 3);
    const auto text = [](const QVariantList &r) {
        QStringList t;
        for (const QVariant &v : r)
            t.append(v.toString());
        return t.join('|');
    };
    QCOMPARE(text(grouped.rows.at(0)), QStringLiteral("1|丙客户|李四|13800001111|北京路1号|1|2|0|0|3|27|27|0|商品仓库|掌柜"));
    QCOMPARE(text(grouped.rows.at(1)), QStringLiteral("2|乙客户|张三|13800001111|北京路1号|0|0|1|1|1|6|0|6|二号仓库|掌柜"));
    QCOMPARE(text(grouped.rows.at(2)), QStringLiteral("3|乙客户|张三|13800001111|北京路1号|4|0|2|2|6|22|10|12|商品仓库|掌柜"));

    // The same figures cell by cell, with and without a condition and the date box.
    SalesStatistics::Input apples = all;
    // A condition with a bound value: only apples remain, so only one goods column is left.
    apples.where = " AND (SShop.theName LIKE ? ESCAPE '\\')";
    apples.values = {"%苹%"};
    // A default Input stands for the case with the date box not ticked.
    SalesStatistics::Input undated;
    for (const SalesStatistics::Input &in : {all, apples, undated}) {
        const SalesStatSheet a = SalesStatistics::build(in), b = SalesStatistics::buildCellByCell(in);
        QCOMPARE(a.header, b.header);
        QCOMPARE(a.rows, b.rows);
    }
    QCOMPARE(SalesStatistics::build(apples).goodsColumns, 1);
}

void TestBillLines::statisticsKeepsNonAsciiCase()
{
    // Warehouses named with full-width "Ａ" and "ａ" are two to the database, so two rows;
    // handlers differing in ASCII case only are one, so one row each.
    Scene s;
    const QString a = Scene::save(true, s.c1, W1, {Scene::line(s.apple, 3, 4)});
    const QString b = Scene::save(true, s.c1, W2, {Scene::line(s.apple, 3, 2)});
    const QString c = Scene::save(true, s.c1, W1, {Scene::line(s.apple, 3, 1)});
    Sql::exec("update UXS set WName=?, UName='Li' where theNum=?", {QStringLiteral("Ａ仓"), a});
    Sql::exec("update UXS set WName=?, UName='li' where theNum=?", {QStringLiteral("ａ仓"), b});
    Sql::exec("update UXS set WName=?, UName='LI' where theNum=?", {QStringLiteral("Ａ仓"), c});
    SalesStatistics::Input all;
    const SalesStatSheet sheet = SalesStatistics::build(all);
    QCOMPARE(sheet.rows.size(), 2);
    QStringList apples;
    for (const QVariantList &r : sheet.rows)
        apples.append(r.at(10).toString() + ":" + r.at(5).toString());
    // Bills a and c share Ａ仓 and give 4 + 1 = 5 apples; bill b alone is in ａ仓.
    QCOMPARE(apples, (QStringList{QStringLiteral("Ａ仓:5"), QStringLiteral("ａ仓:2")}));
    QCOMPARE(sheet.rows, SalesStatistics::buildCellByCell(all).rows);
}

void TestBillLines::statisticsWorkbook()
{
    Scene s;
    myShopName = "禾岚小店";
    Scene::save(true, s.c1, W1, {Scene::line(s.apple, 3, 4), Scene::line(s.pear, 5, 2)}, false, "10");
    Scene::save(true, s.c2, W2, {Scene::line(s.plum, 12, 2)});
    SheetFolder out;
    TfrmXS_MX w;
    open(w);
    const QList<QAction *> items = w.popupMenu()->actions();
    // The menu reads statistics, a separator, then the cost correction.
    QCOMPARE(items.at(0), w.statAction());
    QVERIFY(items.at(1)->isSeparator());
    QCOMPARE(items.at(2), w.costAction());
    QCOMPARE(w.statAction()->text(), QStringLiteral("统计 &T"));

    const QString file = w.myStat();
    QCOMPARE(file, out.opened);
    // The file name is the shop name, then 销售出库统计表 and a space.
    QVERIFY(QFileInfo(file).fileName().startsWith("禾岚小店销售出库统计表 "));
    const QJsonObject sheet = readBack(file);
    // Three goods columns are sold, so the sheet has 11 + 3 = 14 columns.
    QCOMPARE(rowText(sheet, 1), (QStringList{"序号", "客户名称", "联系人", "联系电话", "地址", "苹果", "李子", "梨",
                                             "合计数量", "合计金额", "收款金额", "应收金额", "仓库名称", "经手人"}));
    // 丙 bought 2 plums at 12, which makes 24, all of it open.
    QCOMPARE(rowText(sheet, 2), (QStringList{"1", "丙客户", "李四", "13800001111", "北京路1号", "0", "2", "0", "2",
                                             "24", "0", "24", "二号仓库", "掌柜"}));
    QCOMPARE(rowText(sheet, 3), (QStringList{"2", "乙客户", "张三", "13800001111", "北京路1号", "4", "0", "2", "6",
                                             "22", "10", "12", "商品仓库", "掌柜"}));
    QCOMPARE(sheet["cells"].toArray().size(), 3);
    QCOMPARE(cell(sheet, 2, 6)["t"].toString(), QString("n"));   // an unsold goods item is the number 0
    QCOMPARE(cell(sheet, 2, 4)["t"].toString(), QString("s"));   // a phone number stays text
    // Framed in 9-point type from A1 to the last row as far as K + G (N for three goods).
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 14; ++c) {
            QVERIFY2(cell(sheet, r, c)["border"].toBool(), qPrintable(QString("%1,%2").arg(r).arg(c)));
            QCOMPARE(cell(sheet, r, c)["size"].toDouble(), 9.0);
        }
    // Expected widths of columns A to E; each must match within one unit.
    const double widths[5] = {4, 16, 12, 12, 16};
    for (int c = 0; c < 5; ++c)
        QVERIFY(qAbs(sheet["widths"][QString(QChar('A' + c))]["width"].toDouble() - widths[c]) < 1);

    // Without the export right nothing is written, as with the list's own "Excel".
    const int before = QDir(out.dir.path()).entryList(QDir::Files).size();
    const QString had = myE;
    // With the export right set to 否, myStat returns an empty name and writes no file.
    myE = QStringLiteral("否");
    QCOMPARE(w.myStat(), QString());
    myE = had;
    QCOMPARE(QDir(out.dir.path()).entryList(QDir::Files).size(), before);
}

void TestBillLines::statisticsWiderThanASheet()
{
    // One more goods item sold than a sheet has room for beside the eleven other columns:
    // refused with the reason, no file, before any row is made.
    Scene s;
    // Given the message below, the sheet has 16384 columns, so 16374 goods plus the 11 other
    // columns need 16385.
    const int goods = SalesStatistics::kSheetColumns - 11 + 1;
    {
        // All of the bill's rows are inserted under one guard and committed together.
        TransactionGuard guard;
        Sql::exec("insert into UXS(theDate,theNum,myDate,UID,theDel,WName,UName,IName,Remark,theSJ,theYS) "
                  "values('2024-03-15','XS-1','2024-03-15',?,'否',?,'掌柜','u','',0,0)",
                  {s.c1, W1});
        for (int i = 0; i < goods; ++i) {
            const qint64 id = addGoods(QStringLiteral("G%1").arg(i), QStringLiteral("品%1").arg(i), 1, 1);
            Sql::exec("insert into UXS_List(theNum,SID,thePrice,theCount,theSum,Remark,theBH,theJJ,theZK) "
                      "values('XS-1',?,1,1,1,'',?,0,100)",
                      {id, i + 1});
        }
        guard.commit();
    }
    SheetFolder out;
    Msg::answerWith(QMessageBox::Ok);
    Msg::clearHistory();
    TfrmXS_MX w;
    open(w);
    QCOMPARE(w.myStat(), QString());
    QCOMPARE(Msg::lastText(), QStringLiteral("统计表需要 16385 列（其中商品 16374 列），超过了一张工作表最多的 16384 列，"
                                             "无法统计。请缩小日期范围或加上查询条件后再统计。"));
    QVERIFY(QDir(out.dir.path()).isEmpty());
    QVERIFY(out.opened.isEmpty());
    // build() gives the same refusal without a window, from an empty Input.
    QCOMPARE(SalesStatistics::build({}).refusal, Msg::lastText());

    // One goods item fewer fits.
    Sql::exec("delete from UXS_List where theBH=1");
    QVERIFY(SalesStatistics::build({}).refusal.isEmpty());
}

void TestBillLines::excelOfTheSalesLines()
{
    // Every line list exports under its own name; the sales lines with cost and profit,
    // left empty for a user whose cost is hidden.
    Scene s;
    myShopName = "禾岚小店";
    Scene::save(true, s.c1, W1, {Scene::line(s.apple, 8, 10)});
    Sql::exec("update UXS_List set theJJ=5");
    SheetFolder out;
    // Each list is handed to a unique_ptr inside the loop, which deletes it after its check.
    const QList<QPair<TfrmBillLines *, QString>> lists = {
        {new TfrmJH_MX, "采购入库明细表"}, {new TfrmCG_O_MX, "采购退货明细表"}, {new TfrmXS_O_MX, "销售退货明细表"},
        {new TfrmDB_MX, "商品调拨明细表"}, {new TfrmBS_MX, "商品报损明细表"},   {new TfrmBY_MX, "商品报溢明细表"}};
    for (const auto &l : lists) {
        std::unique_ptr<TfrmBillLines> w(l.first);
        // The Excel button stays disabled until the list has been queried.
        QVERIFY(!w->excelButton()->isEnabled());
        open(*w);
        w->excelAction()->trigger();
        // The first cell of each workbook is the shop name followed by the list's title.
        QCOMPARE(readBack(out.opened)["cells"].toArray().at(0).toArray().at(0).toObject()["v"].toString(),
                 "禾岚小店" + l.second);
    }

    TfrmXS_MX w;
    open(w);
    QCOMPARE(w.popupMenu()->actions().last(), w.excelAction());
    for (const char *hidden : {"", "是"}) {
        // An empty myY shows cost and profit; 是 hides them.
        myY = QString::fromUtf8(hidden);
        w.excelButton()->click();
        const QJsonObject sheet = readBack(out.opened);
        QCOMPARE(rowText(sheet, 1).at(0), QStringLiteral("禾岚小店销售出库明细表"));
        // 数量 N, 金额 O, 成本 P, 利润 Q on the line and on the totals row.
        for (int r : {3, 4}) {
            QCOMPARE(cell(sheet, r, 15)["v"].toDouble(), 80.0);
            // When cost is hidden, the cost and profit cells carry no type, which means they are
            // empty cells, not zeros.
            QCOMPARE(cell(sheet, r, 16)["t"].toString(), myY.isEmpty() ? QString("n") : QString());
            QCOMPARE(cell(sheet, r, 17)["t"].toString(), myY.isEmpty() ? QString("n") : QString());
            if (myY.isEmpty()) {
                QCOMPARE(cell(sheet, r, 16)["v"].toDouble(), 50.0);
                QCOMPARE(cell(sheet, r, 17)["v"].toDouble(), 30.0);
            }
        }
    }
    myY.clear();
}

void TestBillLines::sevenLists_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<bool>("contactBox");
    QTest::newRow("purchase receipt")
        << 0 << "采购入库明细" << QStringList{"采购入库明细数量：1", "数量合计：2", "金额合计：6"}
        << QStringList{"采购日期", "单号", "供应商", "联系人", "联系电话", "地址", "商品编码", "商品名称", "规格", "单位",
                       "单价", "数量", "金额", "仓库名称", "经手人", "录入人", "备注"}
        << true;
    QTest::newRow("purchase return")
        << 1 << "采购退货明细" << QStringList{"采购退货明细数量：1", "数量合计：2", "金额合计：6"}
        << QStringList{"退货日期", "单号", "供应商", "联系人", "联系电话", "地址", "商品编码", "商品名称", "规格", "单位",
                       "数量", "单价", "金额", "仓库名称", "经手人", "录入人", "备注"}
        << true;
    QTest::newRow("sales return")
        << 2 << "销售退货明细" << QStringList{"销售退货明细数量：1", "数量合计：2", "金额合计：6"}
        << QStringList{"退货日期", "单号", "客户名称", "联系人", "联系电话", "地址", "商品编码", "商品名称", "规格型号",
                       "单位", "单价", "数量", "金额", "仓库名称", "经手人", "录入人", "备注"}
        << true;
    QTest::newRow("sales issue")
        << 3 << "销售出库明细"
        << QStringList{"销售出库明细数量：1", "数量合计：2", "金额合计：6", "成本合计：0", "利润合计：6"}
        << QStringList{"销售日期", "单号", "客户名称", "联系人", "联系电话", "地址", "商品编码", "商品名称", "规格型号",
                       "单位", "销售单价", "折扣", "数量", "金额", "成本", "利润", "仓库名称", "经手人", "录入人", "备注"}
        << true;
    QTest::newRow("transfer") << 4 << "商品调拨明细" << QStringList{"调拨明细数量：1", "数量合计：2", "金额合计：6"}
                              << QStringList{"调拨日期", "单号", "调出仓库", "调入仓库", "商品编码", "商品名称",
                                             "规格型号", "单位", "单价", "数量", "金额", "经手人", "备注"}
                              << false;
    QTest::newRow("loss") << 5 << "商品报损明细" << QStringList{"报损明细数量：1", "数量合计：2", "金额合计：6"}
                          << QStringList{"报损日期", "单号", "仓库名称", "商品编码", "商品名称", "规格型号", "单位",
                                         "单价", "数量", "金额", "经手人", "录入人", "备注"}
                          << false;
    QTest::newRow("surplus") << 6 << "商品报溢明细" << QStringList{"报溢明细数量：1", "数量合计：2", "金额合计：6"}
                             << QStringList{"报溢日期", "单号", "仓库名称", "商品编码", "商品名称", "规格型号", "单位",
                                            "单价", "数量", "金额", "经手人", "录入人", "备注"}
                             << false;
}

void TestBillLines::sevenLists()
{
    QFETCH(int, which);
    QFETCH(QString, caption);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, columns);
    QFETCH(bool, contactBox);
    Scene s;
    // The index into this array matches the rows' which column. The first four tables get a unit
    // in UID, the transfer gets 二号仓库 in DName, and the loss and surplus tables get neither.
    const char *tables[] = {"UJH", "UCG_O", "UXS_O", "UXS", "UDB", "UBS", "UBY"};
    const QString t = QString::fromLatin1(tables[which]);
    // One bill of the type with one line of 2 apples at 3, and a deleted one that never shows.
    for (const char *del : {"否", "是"}) {
        const QString num = QStringLiteral("X-%1").arg(QString::fromUtf8(del));
        Sql::exec(QStringLiteral("insert into %1(theDate,theNum,myDate,theDel,WName,UName,IName,Remark%2) "
                                 "values('2024-03-15',?,'2024-03-15',?,'商品仓库','掌柜','u',''%3)")
                      .arg(t, which < 4 ? ",UID" : which == 4 ? ",DName" : "",
                           which < 4 ? QStringLiteral(",%1").arg(s.c1) : which == 4 ? ",'二号仓库'" : ""),
                  {num, QString::fromUtf8(del)});
        Sql::exec(QStringLiteral("insert into %1_List(theNum,SID,thePrice,theCount,theSum,Remark,theBH) "
                                 "values(?,?,3,2,6,'',1)")
                      .arg(t),
                  {num, s.apple});
    }
    if (t == "UXS")
        Sql::exec("update UXS_List set theJJ=0");
    std::unique_ptr<TfrmBillLines> w;
    switch (which) {
    case 0: w = std::make_unique<TfrmJH_MX>(); break;
    case 1: w = std::make_unique<TfrmCG_O_MX>(); break;
    case 2: w = std::make_unique<TfrmXS_O_MX>(); break;
    case 3: w = std::make_unique<TfrmXS_MX>(); break;
    case 4: w = std::make_unique<TfrmDB_MX>(); break;
    case 5: w = std::make_unique<TfrmBS_MX>(); break;
    default: w = std::make_unique<TfrmBY_MX>(); break;
    }
    open(*w);
    QCOMPARE(w->windowTitle(), caption);
    // The leading :: is needed because the fetched local labels hides the namespace helper.
    QCOMPARE(::labels(*w), labels);
    QCOMPARE(visibleColumns(w->grid()), columns);
    // Lists without the contact columns have no CheckBox1 at all.
    QCOMPARE(w->CheckBox1 != nullptr, contactBox);
}

QTEST_MAIN(TestBillLines)
#include "tst_bill_lines.moc"
