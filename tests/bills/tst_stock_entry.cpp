// The transfer, loss, surplus and assembly windows driven as a user drives them: the
// postings of a save per warehouse, the checks with their messages and focus, the saved
// bill left on screen with "保存" disabled, and a save that fails half-way.
#include "bill_fixture.h"
#include "bills/entry/tfrm_bs_in.h"
#include "bills/entry/tfrm_by_in.h"
#include "bills/entry/tfrm_cz_in.h"
#include "bills/entry/tfrm_db_in.h"
#include "bills/tfrm_bills_menu.h"
#include "support/test_db.h"
#include "ui/window_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace BillFixture;

namespace {

// The default warehouse: the entry windows open with it selected in wareBox, and every stock row
// that Shop seeds lives here.
const QString kW1 = QStringLiteral("商品仓库");
// A second warehouse, inserted by Shop. Transfers and assemblies use it as the receiving side.
const QString kW2 = QStringLiteral("二号仓库");

// Two warehouses; goods A (10 in W1 at cost 2), B (1 in W1), C (no stock anywhere).
struct Shop
{
    // Each Shop owns a fresh test database. As the first member it is built before the constructor
    // body signs in and inserts rows.
    TestDb db;
    // Row ids of the three goods, filled in from addGoods. The tests build expected SID columns
    // from them.
    qint64 a = 0, b = 0, c = 0;
    // Collects print jobs instead of printing. The tests count its jobs and read the template file
    // name of the one a save produced.
    RecordingTarget printer;

    // Order matters here. The user is signed in before any insert, the stock and cost are seeded,
    // and only then is the message history cleared. After that, a test that expects no messages
    // sees only the ones its own save raised.
    Shop()
    {
        signIn();
        insert("INSERT INTO SWare (theName, Remark, theState) VALUES (?, '', '启用')", {kW2});
        a = addGoods(QStringLiteral("A001"), QStringLiteral("苹果"), 2.5, 4, 100, QStringLiteral("红富士"));
        b = addGoods(QStringLiteral("B001"), QStringLiteral("梨"), 3, 5);
        c = addGoods(QStringLiteral("C001"), QStringLiteral("果篮"), 10, 30);
        // Apples: 10 at cost 2 in W1. Pears: exactly 1 at cost 3, so any bill taking a second pear
        // out of W1 fails the stock check. The basket has no stock row anywhere.
        setStock(kW1, a, 10, 2);
        setStock(kW1, b, 1, 3);
        // Sets the apple's own cost to 2, which stockBillPostings later checks is left unchanged
        // by every stock bill.
        Sql::exec("update SShop set theCB=2 where ID=?", {a});
        // Every message box is answered with Ok, so no save blocks on a dialog.
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
    }
};

// Waits until the window is really active, because the focus assertions and the key events typed
// into grids go to the active window's focus widget.
template<class W> void showWindow(W *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Picks the window for a bill code: "db" gives transfer, "bs" gives loss, and any other code gives
// surplus. They are returned through the shared base so the tests reach wareBox, handlerBox,
// wareInBox and StringGrid1 the same way. Tests guard wareInBox, since it can be null.
std::unique_ptr<TfrmStockBillEntry> stockWindow(const QString &bill)
{
    if (bill == "db")
        return std::make_unique<TfrmDB_In>();
    if (bill == "bs")
        return std::make_unique<TfrmBS_In>();
    return std::make_unique<TfrmBY_In>();
}

// Counts focus on a direct child as focus on w. For example, a combo box's line edit or a grid's
// open cell editor is enough to satisfy the check.
bool focused(QWidget *w)
{
    QWidget *f = QApplication::focusWidget();
    return f == w || (f && f->parentWidget() == w);
}

} // namespace

class TstStockEntry : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and data row, so stock checks apply unless a test turns
    // negative stock on itself.
    void init() { myFKC = false; }
    // Drops any custom responder a test installed, so the next test starts with only Shop's Ok
    // answer.
    void cleanup() { Msg::setResponder({}); }

    // Expected results for 5 apples at 2.5 plus 1 pear at 3. theSum is 12.5 + 3 = 15.5 and
    // theCount is 6. The ledger's WCount is the balance after each posting. A transfer leaves W1
    // with 10 − 5 = 5 apples and W2 with 5. A surplus raises W1 to 10 + 5 = 15.
    void stockBillPostings_data()
    {
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QStringList>("header");   // theNum,DName,WName,theSum,theCount,theDX
        QTest::addColumn<QStringList>("stock");    // WName|SID code|theCount after the save
        QTest::addColumn<QStringList>("ledger");   // theType|WName|ICount|OCount|SPrice|WCount
        QTest::addColumn<QString>("printed");
        QTest::newRow("transfer") << "db" << QStringList{"DB240305-0001", kW1, kW2, "15.5", "6", "壹拾伍元伍角"}
                                  << QStringList{kW1 + "|A|5", kW1 + "|B|0", kW2 + "|A|5", kW2 + "|B|1"}
                                  << QStringList{"调拨出库|" + kW1 + "|0|5|2.5|5", "调拨入库|" + kW2 + "|5|0|2.5|5",
                                                 "调拨出库|" + kW1 + "|0|1|3|0", "调拨入库|" + kW2 + "|1|0|3|1"}
                                  << "Print/db.rf3";
        // Loss and surplus have no receiving warehouse, so the header query selects an empty
        // literal in place of DName.
        QTest::newRow("loss") << "bs" << QStringList{"BS240305-0001", "", kW1, "15.5", "6", "壹拾伍元伍角"}
                              << QStringList{kW1 + "|A|5", kW1 + "|B|0"}
                              << QStringList{"商品报损|" + kW1 + "|0|5|2.5|5", "商品报损|" + kW1 + "|0|1|3|0"}
                              << "Print/bs.rf3";
        QTest::newRow("surplus") << "by" << QStringList{"BY240305-0001", "", kW1, "15.5", "6", "壹拾伍元伍角"}
                                 << QStringList{kW1 + "|A|15", kW1 + "|B|2"}
                                 << QStringList{"商品报溢|" + kW1 + "|5|0|2.5|15", "商品报溢|" + kW1 + "|1|0|3|2"}
                                 << "Print/by.rf3";
    }
    void stockBillPostings()
    {
        QFETCH(QString, bill);
        QFETCH(QStringList, header);
        QFETCH(QStringList, stock);
        QFETCH(QStringList, ledger);
        QFETCH(QString, printed);
        Shop shop;
        auto w = stockWindow(bill);
        showWindow(w.get());
        QCOMPARE(w->wareBox->currentText(), kW1);
        QCOMPARE(w->handlerBox->currentText(), QStringLiteral("店小二"));
        if (w->wareInBox)
            w->wareInBox->setCurrentText(kW2);
        BillGrid *g = w->StringGrid1;
        // One code hit fills the line directly.
        enterInCell(g, 1, 1, QStringLiteral("A001"));
        // One hit: the purchase price, quantity 1, no remark; the totals follow.
        QCOMPARE(g->text(1, 5), QStringLiteral("2.5"));
        QCOMPARE(g->text(1, 8), QString());
        QCOMPARE(w->Edit2->text(), QStringLiteral("2.5"));
        // Column 6 is the quantity. Changing it recomputes the line amount and the totals in Edit2
        // and Edit6.
        enterInCell(g, 1, 6, QStringLiteral("5"));
        // Row 2 is left empty on purpose. The saved list rows below come out numbered 1 and 2, so
        // empty grid rows are skipped and the lines renumbered.
        enterInCell(g, 3, 1, QStringLiteral("B001"));
        QCOMPARE(w->Edit6->text(), QStringLiteral("6"));
        QCOMPARE(w->Edit2->text(), QStringLiteral("15.5"));
        // The apostrophe in the remark checks that quoting survives the insert; the header row
        // expects the text unchanged.
        w->Edit1->setText(QStringLiteral("it's 备注"));
        // With continuous entry off, the saved bill must stay on screen instead of being cleared.
        w->CheckBox1->setChecked(false);
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        // A successful save raises no message. If one appears, its text is shown as the failure
        // reason.
        QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));

        // All three bill kinds share one schema, so the header and list table names are derived
        // from the bill code.
        const QString table = bill == "db" ? "UDB" : bill == "bs" ? "UBS" : "UBY";
        const QString dname = bill == "db" ? "DName" : "''";
        QCOMPARE(TestDb::rows(QStringLiteral("select theNum,%1,WName,theSum,theCount,theDX from %2").arg(dname, table)),
                 QStringList{header.join('|')});
        QCOMPARE(TestDb::rows(QStringLiteral("select theDate,theDel,UName,IName,Remark,myDate from %1").arg(table)),
                 QStringList{"2024-03-05|否|店小二|系统管理员|it's 备注|2024-03-05"});
        QCOMPARE(TestDb::rows(QStringLiteral("select SID,thePrice,theCount,theSum,theBH from %1_List order by theBH")
                                  .arg(table)),
                 (QStringList{QStringLiteral("%1|2.5|5|12.5|1").arg(shop.a), QStringLiteral("%1|3|1|3|2").arg(shop.b)}));
        // The goods code's first letter, A or B, keeps the expected stock rows independent of the
        // generated ids.
        QCOMPARE(TestDb::rows("select UKC.WName, substr(SShop.theNum,1,1), UKC.theCount from UKC join SShop "
                              "on SShop.ID=UKC.SID order by UKC.WName desc, SShop.theNum"),
                 stock);
        QCOMPARE(TestDb::rows("select theType,WName,ICount,OCount,SPrice,WCount from SList order by ID"), ledger);
        // Every ledger row carries the bill's own number and no other.
        QCOMPARE(TestDb::rows("select theNum from SList group by theNum"), QStringList{header.first()});
        // No cost, price or balance is touched.
        QCOMPARE(TestDb::rows("select theJH,theCB from SShop where ID=?", {shop.a}), QStringList{"2.5|2"});
        // Exactly one print job, from the template named after the bill code.
        QCOMPARE(shop.printer.jobs.size(), 1);
        QCOMPARE(shop.printer.jobs.first().fileName, printed);

        // The saved bill stays on screen; a second "保存" writes nothing.
        QVERIFY(w->isVisible());
        QVERIFY(g->hasGoods(3));
        // After a save, "保存" is disabled, so the repeated click below must add no header or ledger
        // row.
        QVERIFY(!w->BitBtn1->isEnabled());
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        QCOMPARE(TestDb::count(table), 1);
        QCOMPARE(TestDb::count("SList"), ledger.size());
        // With "连续新增" the next bill starts empty, totals included.
        w->CheckBox1->setChecked(true);
        w->Edit1->setText(QStringLiteral("第二张"));
        QVERIFY(w->BitBtn1->isEnabled());
        // The second save repeats the same lines. After the first transfer or loss, W1 holds 0
        // pears, so negative stock must be allowed or the stock check would refuse it.
        myFKC = true;
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        QCOMPARE(TestDb::count(table), 2);
        // With continuous entry on, the grid, totals and remark are cleared after the save.
        QVERIFY(!g->hasGoods(1));
        QCOMPARE(w->Edit2->text(), QStringLiteral("0"));
        QCOMPARE(w->Edit1->text(), QString());
    }

    // The numbers in the row names follow the order in which the checks fire, and each fault is
    // set up so that only its own check can trip first. In "over two lines", the 6 + 5 = 11 apples
    // are summed per goods across lines and compared with the 10 in stock.
    void stockBillChecks_data()
    {
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("db 1 no goods") << "db" << "lines" << "商品信息 不能为空！ 请重新选择！" << "grid";
        QTest::newRow("db 2 out warehouse") << "db" << "ware" << "请选择 调出仓库！" << "ware";
        QTest::newRow("db 3 in warehouse") << "db" << "wareIn" << "请选择 调入仓库！" << "wareIn";
        QTest::newRow("db 4 same warehouse") << "db" << "same" << "不能在同一仓库里进行商品调拨！" << "wareIn";
        QTest::newRow("db 5 stock") << "db" << "stock" << "商品 B001 梨 库存不足，不能出库！" << "grid";
        QTest::newRow("db 5 stock over two lines") << "db" << "twoLines" << "商品 A001 苹果 库存不足，不能出库！" << "grid";
        QTest::newRow("db 6 handler") << "db" << "handler" << "请选择 经手人！" << "handler";
        QTest::newRow("bs 1 no goods") << "bs" << "lines" << "商品信息 不能为空！ 请重新选择！" << "grid";
        QTest::newRow("bs 2 warehouse") << "bs" << "ware" << "请选择 仓库名称！" << "ware";
        QTest::newRow("bs 5 stock") << "bs" << "stock" << "商品 B001 梨 库存不足，不能出库！" << "grid";
        QTest::newRow("bs 5 stock over two lines") << "bs" << "twoLines" << "商品 A001 苹果 库存不足，不能出库！" << "grid";
        QTest::newRow("bs 6 handler") << "bs" << "handler" << "请选择 经手人！" << "handler";
        QTest::newRow("by 2 warehouse") << "by" << "ware" << "请选择 仓库名称！" << "ware";
        // Surplus adds stock, so two pears pass without a stock message and the missing handler is
        // what gets reported.
        QTest::newRow("by 6 handler, never a stock check") << "by" << "stockAndHandler" << "请选择 经手人！" << "handler";
        QTest::newRow("by quantity not a number") << "by" << "qty" << "第 3 行 数量 “1.2.3” 不是有效的数字，请重新录入！"
                                                  << "grid";
        QTest::newRow("db quantity emptied") << "db" << "qtyEmpty" << "第 3 行 数量 不能为空，请重新录入！" << "grid";
    }
    // The base bill is valid: 6 of 10 apples and 1 of 1 pear, with a receiving warehouse for
    // transfers. Each fault then breaks exactly one thing before "保存" is clicked.
    void stockBillChecks()
    {
        QFETCH(QString, bill);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Shop shop;
        auto w = stockWindow(bill);
        showWindow(w.get());
        if (w->wareInBox)
            w->wareInBox->setCurrentText(kW2);
        BillGrid *g = w->StringGrid1;
        enterInCell(g, 1, 1, QStringLiteral("A001"));
        enterInCell(g, 1, 6, QStringLiteral("6"));
        enterInCell(g, 3, 1, QStringLiteral("B001"));
        if (fault == "lines")
            g->clearAll();
        else if (fault == "ware")
            w->wareBox->setCurrentIndex(-1);
        else if (fault == "wareIn")
            w->wareInBox->setCurrentIndex(-1);
        else if (fault == "same")
            w->wareInBox->setCurrentText(kW1);
        else if (fault == "stock" || fault == "stockAndHandler")
            enterInCell(g, 3, 6, QStringLiteral("2"));   // one pear in stock
        else if (fault == "twoLines")   // 6 + 5 apples, 10 in stock
            g->setLine(5, {{1, "A001"}, {2, "苹果"}, {5, "2.5"}, {6, "5"}, {7, "12.5"}, {9, QString::number(shop.a)}});
        else if (fault == "qty")
            g->setText(3, 6, QStringLiteral("1.2.3"));
        else if (fault == "qtyEmpty")
            g->setText(3, 6, QString());
        // Cleared after the other fault. For "stockAndHandler" both faults are present at once.
        if (fault == "handler" || fault == "stockAndHandler")
            w->handlerBox->setCurrentIndex(-1);
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        QCOMPARE(Msg::lastText(), message);
        const QMap<QString, QWidget *> widgets = {
            {"grid", g}, {"ware", w->wareBox}, {"wareIn", w->wareInBox}, {"handler", w->handlerBox}};
        QVERIFY(focused(widgets.value(focus)));
        // Line faults also move the grid's current line: to row 3 for the pear or quantity, and to
        // row 5 where the apple total first exceeds stock.
        if (fault == "stock" || fault.startsWith("qty"))
            QCOMPARE(g->currentLine(), 3);
        if (fault == "twoLines")
            QCOMPARE(g->currentLine(), 5);
        // A refused save writes nothing to any bill or ledger table, and the seeded stock counts
        // stay as they were.
        for (const char *t : {"UDB", "UDB_List", "UBS", "UBS_List", "UBY", "UBY_List", "SList"})
            QCOMPARE(TestDb::count(QString::fromLatin1(t)), 0);
        QCOMPARE(TestDb::rows("select theCount from UKC order by SID"), (QStringList{"10", "1"}));
    }

    // Assembly posts outgoing lines from DBLookupComboBox1's warehouse (W1, header DName) and
    // incoming lines into DBLookupComboBox2's (W2, WName). Worked through: 2 apples at 2.5 (sum 5)
    // and 1 pear at 3 leave W1 with 8 apples and 0 pears. W2 receives 1 basket at 10 and 1 apple
    // at price 1, and each new W2 row takes its line price as cost.
    void assemblyPostings()
    {
        Shop shop;
        TfrmCZ_In w;
        showWindow(&w);
        QCOMPARE(w.windowTitle(), QStringLiteral("拆装单"));
        w.DBLookupComboBox2->setCurrentText(kW2);
        // 2 apples and the pear out of W1 become 1 basket in W2; the apple also goes in.
        enterInCell(w.StringGrid1, 1, 1, QStringLiteral("A001"));
        enterInCell(w.StringGrid1, 1, 6, QStringLiteral("2"));
        enterInCell(w.StringGrid1, 2, 1, QStringLiteral("B001"));
        enterInCell(w.StringGrid2, 1, 1, QStringLiteral("C001"));
        enterInCell(w.StringGrid2, 2, 1, QStringLiteral("A001"));   // the same goods on both sides
        // The incoming grid fills column 9 with the apple's id even though the apple is also on
        // the outgoing side. Only a repeat on the same side merges.
        QCOMPARE(w.StringGrid2->text(2, 9), QString::number(shop.a));
        // Column 5 here is the price, which becomes the incoming apple's cost of 1 in W2.
        enterInCell(w.StringGrid2, 2, 5, QStringLiteral("1"));
        // The same goods typed again on its own side counts one more there.
        enterInCell(w.StringGrid2, 3, 1, QStringLiteral("C001"));
        QCOMPARE(w.StringGrid2->text(1, 6), QStringLiteral("2"));
        QCOMPARE(w.StringGrid2->text(1, 7), QStringLiteral("20"));
        QVERIFY(!w.StringGrid2->hasGoods(3));
        // Sets the basket back to one before saving.
        enterInCell(w.StringGrid2, 1, 6, QStringLiteral("1"));
        w.Edit1->setText(QStringLiteral("装篮"));
        w.CheckBox1->setChecked(false);
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));

        const QString num = QStringLiteral("CZ240305-0001");
        QCOMPARE(TestDb::rows("select theDate,theNum,theDel,DName,WName,UName,IName,Remark,myDate from UCZ"),
                 QStringList{"2024-03-05|" + num + "|否|" + kW1 + "|" + kW2 + "|店小二|系统管理员|装篮|2024-03-05"});
        QCOMPARE(TestDb::rows("select SID,thePrice,theCount,theSum,theBH from UCZ_O_List order by theBH"),
                 (QStringList{QStringLiteral("%1|2.5|2|5|1").arg(shop.a), QStringLiteral("%1|3|1|3|2").arg(shop.b)}));
        QCOMPARE(TestDb::rows("select SID,thePrice,theCount,theSum,theBH from UCZ_I_List order by theBH"),
                 (QStringList{QStringLiteral("%1|10|1|10|1").arg(shop.c), QStringLiteral("%1|1|1|1|2").arg(shop.a)}));
        QCOMPARE(TestDb::rows("select WName,SID,theCount,theCB from UKC order by WName desc, SID"),
                 (QStringList{QStringLiteral("%1|%2|8|2").arg(kW1).arg(shop.a), QStringLiteral("%1|%2|0|3").arg(kW1).arg(shop.b),
                              QStringLiteral("%1|%2|1|1").arg(kW2).arg(shop.a),
                              QStringLiteral("%1|%2|1|10").arg(kW2).arg(shop.c)}));
        QCOMPARE(TestDb::rows("select theType,WName,SID,ICount,OCount,SPrice,WCount from SList order by ID"),
                 (QStringList{QStringLiteral("拆装出库|%1|%2|0|2|2.5|8").arg(kW1).arg(shop.a),
                              QStringLiteral("拆装出库|%1|%2|0|1|3|0").arg(kW1).arg(shop.b),
                              QStringLiteral("拆装入库|%1|%2|1|0|10|1").arg(kW2).arg(shop.c),
                              QStringLiteral("拆装入库|%1|%2|1|0|1|1").arg(kW2).arg(shop.a)}));
        // The incoming basket is costed at its price; the pear's cost is not touched.
        QCOMPARE(TestDb::rows("select theCB from SShop where ID=?", {shop.c}), QStringList{"10"});
        // The pear's own cost stays 0 because Shop never set it, even though its W1 stock row
        // holds cost 3.
        QCOMPARE(TestDb::rows("select theCB from SShop where ID=?", {shop.b}), QStringList{"0"});
        // An assembly save prints nothing, unlike the stock bills above.
        QVERIFY(shop.printer.jobs.isEmpty());
        QVERIFY(!w.BitBtn1->isEnabled());
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QCOMPARE(TestDb::count("UCZ"), 1);
    }

    void assemblyKeys()
    {
        Shop shop;
        TfrmCZ_In w;
        showWindow(&w);
        for (BillGrid *g : {w.StringGrid1, w.StringGrid2})
            enterInCell(g, 1, 1, QStringLiteral("A001"));
        // The outgoing grid's name takes Backspace but no typed character; the incoming
        // grid's name takes neither.
        BillGrid *out = w.StringGrid1;
        // Column 2 is the goods name.
        out->setCurrent(1, 2);
        // A typed character is ignored and the name stays.
        typeInGrid(out, QStringLiteral("x"));
        QCOMPARE(out->text(1, 2), QStringLiteral("苹果"));
        // Backspace opens an editor on the outgoing name. Return below closes it before the
        // incoming grid is tried.
        keyInGrid(out, Qt::Key_Backspace);
        QVERIFY(gridEditor(out));
        keyInGrid(out, Qt::Key_Return);
        BillGrid *in = w.StringGrid2;
        in->setCurrent(1, 2);
        keyInGrid(in, Qt::Key_Backspace);
        QVERIFY(!gridEditor(in));
        QCOMPARE(in->text(1, 2), QStringLiteral("苹果"));
        // Neither key opened a goods lookup popup.
        QVERIFY(!out->popup() && !in->popup());
    }

    // The stock check runs before the warehouse checks. With no outgoing warehouse and negative
    // stock off, the apple's stock message appears. With negative stock on ("noWareOutFKC"), the
    // stock check is skipped and the missing warehouse is reported.
    void assemblyChecks_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("1 no goods out") << "out" << "出库商品信息 不能为空！ 请重新选择！" << "grid";
        QTest::newRow("2 out side short") << "short" << "商品 B001 梨 库存不足，不能出库！" << "grid";
        QTest::newRow("2 stock before the warehouse") << "noWareOut" << "商品 A001 苹果 库存不足，不能出库！" << "grid";
        QTest::newRow("3 no goods in") << "in" << "入库商品信息 不能为空！ 请重新选择！" << "gridIn";
        QTest::newRow("4 out warehouse") << "noWareOutFKC" << "请选择 出库仓库！" << "ware";
        QTest::newRow("5 in warehouse") << "noWareIn" << "请选择 入库名称！" << "wareIn";
        QTest::newRow("6 handler") << "handler" << "请选择 经手人！" << "handler";
        QTest::newRow("incoming quantity not a number") << "qtyIn" << "第 1 行 数量 “..” 不是有效的数字，请重新录入！"
                                                        << "gridIn";
    }
    // The base bill takes one apple and one pear out and one basket in; each fault breaks one part
    // of it.
    void assemblyChecks()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Shop shop;
        TfrmCZ_In w;
        showWindow(&w);
        enterInCell(w.StringGrid1, 1, 1, QStringLiteral("A001"));
        enterInCell(w.StringGrid1, 2, 1, QStringLiteral("B001"));
        enterInCell(w.StringGrid2, 1, 1, QStringLiteral("C001"));
        if (fault == "out")
            w.StringGrid1->clearAll();
        else if (fault == "short")
            enterInCell(w.StringGrid1, 2, 6, QStringLiteral("3"));
        else if (fault == "noWareOut")
            w.DBLookupComboBox1->setCurrentIndex(-1);
        else if (fault == "in")
            w.StringGrid2->clearAll();
        else if (fault == "noWareOutFKC") {
            myFKC = true;
            w.DBLookupComboBox1->setCurrentIndex(-1);
        } else if (fault == "noWareIn")
            w.DBLookupComboBox2->setCurrentIndex(-1);
        else if (fault == "handler")
            w.DBLookupComboBox3->setCurrentIndex(-1);
        else if (fault == "qtyIn")
            w.StringGrid2->setText(1, 6, QStringLiteral(".."));
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QCOMPARE(Msg::lastText(), message);
        const QMap<QString, QWidget *> widgets = {{"grid", w.StringGrid1},
                                                  {"gridIn", w.StringGrid2},
                                                  {"ware", w.DBLookupComboBox1},
                                                  {"wareIn", w.DBLookupComboBox2},
                                                  {"handler", w.DBLookupComboBox3}};
        QVERIFY(focused(widgets.value(focus)));
        for (const char *t : {"UCZ", "UCZ_O_List", "UCZ_I_List", "SList"})
            QCOMPARE(TestDb::count(QString::fromLatin1(t)), 0);
        // Nothing is posted, and W1 keeps its 10 apples and 1 pear.
        QCOMPARE(TestDb::rows("select theCount from UKC order by SID"), (QStringList{"10", "1"}));
    }

    void failureLeavesNothing_data()
    {
        QTest::addColumn<QString>("bill");
        for (const char *b : {"db", "bs", "by", "cz"})
            QTest::newRow(b) << b;
    }
    // The ledger insert for the pear, the last line, is made to fail after the header, lists and
    // the apple's postings may already be written. The test then checks that nothing of the bill
    // remains.
    void failureLeavesNothing()
    {
        QFETCH(QString, bill);
        Shop shop;
        // The ledger row of the pear, the last line, fails.
        TestDb::failOn("fail", "INSERT", "SList", "disk full", QStringLiteral("NEW.SID=%1").arg(shop.b));
        std::unique_ptr<TfrmLineEntry> w;
        BillGrid *g = nullptr;
        // The assembly window needs a receiving warehouse and an incoming line. The outgoing grid
        // then gets the same two lines as the stock bills.
        if (bill == "cz") {
            // Ownership passes to w at once, so the window is deleted with w whatever the test
            // outcome.
            auto *cz = new TfrmCZ_In;
            w.reset(cz);
            showWindow(w.get());
            g = cz->StringGrid1;
            cz->DBLookupComboBox2->setCurrentText(kW2);
            enterInCell(cz->StringGrid2, 1, 1, QStringLiteral("B001"));
        } else {
            auto s = stockWindow(bill);
            g = s->StringGrid1;
            // The receiving warehouse is set through s before s is moved into w.
            if (s->wareInBox)
                s->wareInBox->setCurrentText(kW2);
            w = std::move(s);
            showWindow(w.get());
        }
        enterInCell(g, 1, 1, QStringLiteral("A001"));
        enterInCell(g, 2, 1, QStringLiteral("B001"));
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        // The database error reaches the user in the message text.
        QVERIFY(Msg::lastText().contains(QStringLiteral("disk full")));
        for (const char *t : {"UDB", "UDB_List", "UBS", "UBS_List", "UBY", "UBY_List", "UCZ", "UCZ_O_List",
                              "UCZ_I_List", "SList"})
            QCOMPARE(TestDb::count(QString::fromLatin1(t)), 0);
        // Counts and costs of both stock rows are exactly as seeded, so the stock updates were
        // rolled back too.
        QCOMPARE(TestDb::rows("select WName,theCount,theCB from UKC order by SID"),
                 (QStringList{kW1 + "|10|2", kW1 + "|1|3"}));
        QVERIFY(shop.printer.jobs.isEmpty());
        // "保存" stays enabled, so the user can save the same bill again.
        QVERIFY(w->BitBtn1->isEnabled());
    }

    void menuItems()
    {
        // The registry is emptied and refilled, so the test sees only the bill windows'
        // registrations.
        WindowRegistry::clear();
        registerBillWindows();
        TestDb db;
        const QList<QPair<QString, QString>> items = {{"N38", "采购退货单"}, {"N43", "销售退货单"}, {"N25", "商品调拨单"},
                                                      {"N45", "商品报损单"}, {"N62", "商品报溢单"}, {"N59", "拆装单"}};
        for (const auto &[item, caption] : items) {
            QVERIFY(WindowRegistry::has(item));
            // Each registered factory is called with no parent, and the unique_ptr owns and
            // deletes the window it builds.
            std::unique_ptr<QWidget> w(WindowRegistry::find(item)(nullptr));
            QCOMPARE(w->windowTitle(), caption);
            QVERIFY(qobject_cast<QDialog *>(w.get()));
        }
    }
};

QTEST_MAIN(TstStockEntry)
#include "tst_stock_entry.moc"
