// The sales issue window: what it does differently from the purchase receipt — the
// discount column, the stock check, the line cost, the receipt and receivable postings,
// the choice of print — driven as a user drives it.
#include "bill_fixture.h"
#include "bills/entry/lookup_modes.h"
#include "bills/entry/tfrm_find_shop.h"
#include "bills/entry/tfrm_xs_in.h"
#include "bills/tfrm_bills_menu.h"
#include "bills/entry/tfrm_jh_in.h"
#include "support/test_db.h"
#include "ui/window_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace BillFixture;

// Each test builds its own Scene; init() first resets the global flags so a setting from one data
// row does not carry into the next.
class TstSalesEntry : public QObject
{
    Q_OBJECT

    struct Scene
    {
        TestDb db;
        // Record keys for the one customer and three goods; the supplier added in the constructor
        // is not kept.
        qint64 customer = 0, shirt = 0, cap = 0, sock = 0;
        std::unique_ptr<TfrmXS_In> w;
        RecordingTarget printer;

        Scene()
        {
            signIn();
            customer = addUnit(QStringLiteral("O'Brien 商行"), QStringLiteral("客户"));
            // A supplier is added too, yet the window still selects the single customer on opening
            // (checked in discountLine), so suppliers are not offered here.
            addUnit(QStringLiteral("甲公司"), QStringLiteral("供应商"));
            // The shirt has list prices 30 and 50 plus an 80 that shows up as the line discount;
            // cap and sock get no third value and take discount 100.
            shirt = addGoods(QStringLiteral("S001"), QStringLiteral("衬衫"), 30, 50, 80);
            cap = addGoods(QStringLiteral("C001"), QStringLiteral("帽子"), 6, 10);
            sock = addGoods(QStringLiteral("K001"), QStringLiteral("袜子"), 2, 5);
            // Ten shirts at cost 28 and one cap at cost 7; the sock has no stock row.
            setStock(QStringLiteral("商品仓库"), shirt, 10, 28);
            setStock(QStringLiteral("商品仓库"), cap, 1, 7);
            Msg::answerWith(QMessageBox::Ok);
            Msg::clearHistory();
            w = std::make_unique<TfrmXS_In>();
            w->show();
            QApplication::setActiveWindow(w.get());
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
        }
        BillGrid *grid() const { return w->StringGrid1; }
        void typeCode(int line, const QString &code) { enterInCell(grid(), line, 1, code); }
        void save() { QTest::mouseClick(w->BitBtn1, Qt::LeftButton); }
    };

private slots:
    // Every flag the tests set is reset: myFKC false refuses negative stock, and the others start
    // off.
    void init() { myFKC = false; myCS = false; myXS = myXS1 = false; }
    void cleanup() { Msg::setResponder({}); }

    void discountLine()
    {
        Scene s;
        // With exactly one customer, the window fills it on opening, unlike the return windows.
        QCOMPARE(s.w->Edit1->text(), QStringLiteral("O'Brien 商行"));   // the one customer
        s.typeCode(1, QStringLiteral("S001"));
        BillGrid *g = s.grid();
        // Sales columns are 5 price, 6 discount, 7 quantity, 8 amount, 10 goods key and 11 cost;
        // 50 × 80 × 1 / 100 gives the amount 40.
        QCOMPARE(g->text(1, 5), QStringLiteral("50"));
        QCOMPARE(g->text(1, 6), QStringLiteral("80"));
        QCOMPARE(g->text(1, 7), QStringLiteral("1"));
        QCOMPARE(g->text(1, 8), QStringLiteral("40"));
        QCOMPARE(g->text(1, 10), QString::number(s.shirt));
        // 30 is taken from the goods' purchase list price, not from the stock row's cost of 28.
        QCOMPARE(g->text(1, 11), QStringLiteral("30"));
        QCOMPARE(s.w->Edit2->text(), QStringLiteral("40"));

        // Enter: code -> price -> discount -> quantity -> next line.
        g->setCurrent(1, 1);
        for (int column : {5, 6, 7}) {
            keyInGrid(g, Qt::Key_Return);
            QCOMPARE(g->currentColumn(), column);
        }
        typeInGrid(g, QStringLiteral("3"));
        // Quantity 3 gives 50 × 80 × 3 / 100 = 120, worked out while typing.
        QCOMPARE(g->text(1, 8), QStringLiteral("120"));
        keyInGrid(g, Qt::Key_Return);
        QCOMPARE(g->currentLine(), 2);

        // The discount takes whole percentages only; emptied it becomes 0 and so the amount.
        g->setCurrent(1, 6);
        typeInGrid(g, QStringLiteral("7.5"));
        // The typed "7.5" is stored as 75, and the amount becomes 50 × 75 × 3 / 100 = 112.5.
        QCOMPARE(g->text(1, 6), QStringLiteral("75"));
        QCOMPARE(g->text(1, 8), QStringLiteral("112.5"));
        // Backspace is pressed until the editor is empty or shows "0", so the loop ends whichever
        // of the two the editor gives.
        keyInGrid(g, Qt::Key_Backspace);
        if (QLineEdit *e = gridEditor(g))
            while (!e->text().isEmpty() && e->text() != QStringLiteral("0"))
                QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(g->text(1, 6), QStringLiteral("0"));
        QCOMPARE(g->text(1, 8), QStringLiteral("0"));
        // With discount 0 the line amount is 0, and so is the total in Edit2.
        QCOMPARE(s.w->Edit2->text(), QStringLiteral("0"));

        // The same goods again: one more on its line, price x discount x quantity / 100.
        g->setText(1, 6, QStringLiteral("80"));
        s.typeCode(2, QStringLiteral("S001"));
        QCOMPARE(g->text(1, 7), QStringLiteral("4"));
        QCOMPARE(g->text(1, 8), QStringLiteral("160"));
        QVERIFY(!g->hasGoods(2));

        // Clearing the customer box clears contact, phone and address, not the key.
        s.w->Edit1->clear();
        QCOMPARE(s.w->Edit7->text(), QString());
        QCOMPARE(s.w->Edit9->text(), QString());
        // Clearing the name box keeps Lab_Units, so the bill still points at the customer.
        QCOMPARE(s.w->Lab_Units, QString::number(s.customer));
    }

    void checks_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The order of the rows follows the order in which the window checks; each row breaks
        // exactly one thing on an otherwise valid bill.
        QTest::newRow("1 customer") << "unit" << "客户名称不能为空！ 请在单位名称处 按回车 选择 单位名称！" << "Edit1";
        QTest::newRow("2 warehouse") << "ware" << "请选择 仓库名称！" << "ware";
        QTest::newRow("3 handler") << "handler" << "请选择 经手人！" << "handler";
        QTest::newRow("4 no goods") << "lines" << "商品信息 不能为空！ 请重新选择！" << "grid";
        QTest::newRow("5 stock") << "stock" << "商品 C001 帽子 库存不足，不能出库！" << "grid";
        QTest::newRow("6 received empty") << "paidEmpty" << "收款金额 不能为空，请录入 收款金额！" << "Edit3";
        // Two lines total 40 + 10 = 50, so 100 received is more than the total.
        QTest::newRow("7 received over total") << "paidOver" << "实收金额 不能大于 合计金额，请重新录入 实收金额！" << "Edit3";
        QTest::newRow("8 method") << "method" << "请选择 收款方式！" << "method";
        QTest::newRow("9 payee") << "person" << "请选择 收款人！" << "person";
        // Every quantity message names the line and the text as entered.
        QTest::newRow("quantity not a number") << "qty" << "第 2 行 数量 “1.2.3” 不是有效的数字，请重新录入！" << "grid";
        QTest::newRow("quantity emptied") << "qtyEmpty" << "第 2 行 数量 不能为空，请重新录入！" << "grid";
    }
    void checks()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Scene s;
        s.typeCode(1, QStringLiteral("S001"));
        s.typeCode(2, QStringLiteral("C001"));
        if (fault == "unit")
            s.w->Lab_Units.clear();
        else if (fault == "ware")
            s.w->DBLookupComboBox2->setCurrentIndex(-1);
        else if (fault == "handler")
            s.w->DBLookupComboBox3->setCurrentIndex(-1);
        else if (fault == "lines")
            s.grid()->clearAll();
        else if (fault == "stock")
            enterInCell(s.grid(), 2, 7, QStringLiteral("2"));   // one cap in stock
        else if (fault == "paidEmpty")
            s.w->Edit3->clear();
        else if (fault == "paidOver")
            s.w->Edit3->setText(QStringLiteral("100"));
        else if (fault == "method")
            s.w->DBLookupComboBox1->setCurrentIndex(-1);
        else if (fault == "person")
            s.w->DBLookupComboBox4->setCurrentIndex(-1);
        else if (fault == "qty")
            s.grid()->setText(2, 7, QStringLiteral("1.2.3"));
        else if (fault == "qtyEmpty") {
            // Backspace over the quantity "1": the amount keeps its old value.
            s.grid()->setCurrent(2, 7);
            // Backspace deletes the "1" and Return ends the edit; the amount stays at 10 instead
            // of being worked out from an empty quantity.
            keyInGrid(s.grid(), Qt::Key_Backspace);
            keyInGrid(s.grid(), Qt::Key_Return);
            QCOMPARE(s.grid()->text(2, 7), QString());
            QCOMPARE(s.grid()->text(2, 8), QStringLiteral("10"));
        }
        // Pre-store is on only for the stock row, to show that pre-store still checks stock; every
        // other fault is tried with it off.
        s.w->CheckBox2->setChecked(fault == "stock");   // the stock check holds for pre-store too
        s.save();
        QCOMPARE(Msg::lastText(), message);
        QWidget *f = QApplication::focusWidget();
        const QMap<QString, QWidget *> widgets = {{"Edit1", s.w->Edit1},
                                                  {"ware", s.w->DBLookupComboBox2},
                                                  {"handler", s.w->DBLookupComboBox3},
                                                  {"grid", s.grid()},
                                                  {"Edit3", s.w->Edit3},
                                                  {"method", s.w->DBLookupComboBox1},
                                                  {"person", s.w->DBLookupComboBox4}};
        QVERIFY(f == widgets.value(focus) || (f && f->parentWidget() == widgets.value(focus)));
        if (fault == "stock" || fault.startsWith("qty")) {
            QCOMPARE(s.grid()->currentLine(), 2);
            QCOMPARE(s.grid()->currentColumn(), 7);
        }
        for (const char *t : {"UXS", "UXS_List", "SList", "UXS_SK", "UList"})
            QCOMPARE(TestDb::count(QString::fromLatin1(t)), 0);
        // The cap's one unit is still in stock after a refused save.
        QCOMPARE(TestDb::rows("select theCount from UKC where SID=?", {s.cap}), QStringList{"1"});
    }

    void negativeStockAllowed()
    {
        Scene s;
        // With myFKC true, the sales save goes through even though it takes the cap from 1 to -2
        // and gives the never-stocked sock a new row at -1.
        myFKC = true;
        s.typeCode(1, QStringLiteral("C001"));
        enterInCell(s.grid(), 1, 7, QStringLiteral("3"));
        s.typeCode(2, QStringLiteral("K001"));   // never stocked
        s.save();
        QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));
        QCOMPARE(TestDb::rows("select SID,theCount from UKC where SID in (?,?) order by SID", {s.cap, s.sock}),
                 (QStringList{QStringLiteral("%1|-2").arg(s.cap), QStringLiteral("%1|-1").arg(s.sock)}));
    }

    void finalSave_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<bool>("till");
        QTest::addColumn<QString>("printed");
        // The print choice depends on the flags: custom fields pick xsp.rf3 over xs.rf3, and a
        // till receipt prints text with no report file.
        QTest::newRow("bill") << "50" << false << false << "Print/xs.rf3";
        QTest::newRow("bill with custom fields") << "50" << true << false << "Print/xsp.rf3";
        QTest::newRow("till receipt, nothing received") << "0" << true << true << "";
    }
    void finalSave()
    {
        QFETCH(QString, received);
        QFETCH(bool, custom);
        QFETCH(bool, till);
        QFETCH(QString, printed);
        Scene s;
        myCS = custom;
        myFKC = true;
        s.w->CheckBox3->setChecked(till);
        s.w->Edit5->setText(QStringLiteral("备注 'x'"));
        // Trailing comments give the line amounts: 2 shirts at 50 with 80% = 80, plus a sock at 5
        // = 85 in all.
        s.typeCode(1, QStringLiteral("S001"));           // 40
        enterInCell(s.grid(), 1, 7, QStringLiteral("2"));   // 80
        s.typeCode(3, QStringLiteral("K001"));           // 5, no stock row: costed at its purchase price
        s.w->Edit3->setText(received);
        s.save();
        QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));
        const QString num = QStringLiteral("XS240305-0001");
        const double r = received.toDouble();
        // Open amount is 85 minus what was received: 35 for "50", 85 for "0"; theCount 3 is 2 + 1.
        const QStringList header = {num, QString::number(s.customer), "85", received, QString::number(85 - r),
                                    "现金", "商品仓库", "店小二", "备注 'x'", "3", "O'Brien 商行", "否"};
        QCOMPARE(TestDb::rows("select theNum,UID,theHJ,theSJ,theYS,AName,WName,UName,Remark,theCount,MName,theYC from UXS"),
                 QStringList{header.join('|')});
        // The cost theJJ is 28 from the shirt's stock row; the sock has none and is costed at its
        // purchase list price 2.
        QCOMPARE(TestDb::rows("select SID,thePrice,theZK,theCount,theSum,theJJ,theBH from UXS_List order by theBH"),
                 (QStringList{QStringLiteral("%1|50|80|2|80|28|1").arg(s.shirt),
                              QStringLiteral("%1|5|100|1|5|2|2").arg(s.sock)}));
        // 10 shirts less 2 sold leaves 8, and the ledger shows 2 out at the bill price 50.
        QCOMPARE(TestDb::rows("select theCount from UKC where SID=?", {s.shirt}), QStringList{"8"});
        QCOMPARE(TestDb::rows("select theType,ICount,OCount,SPrice,WCount from SList where SID=?", {s.shirt}),
                 QStringList{"销售出库|0|2|50|8"});
        QCOMPARE(TestDb::rows("select theYS from SUnits where ID=?", {s.customer}), QStringList{QString::number(85 - r)});
        // Nothing received means no receipt row and no fund-flow row.
        if (r == 0) {
            QCOMPARE(TestDb::count("UXS_SK"), 0);
            QCOMPARE(TestDb::count("UList"), 0);
        } else {
            QCOMPARE(TestDb::rows("select theNum,theMoney,AName,theSKR,SKDate from UXS_SK"),
                     QStringList{num + "|50|现金|掌柜|2024-03-05"});
            QCOMPARE(TestDb::rows("select theType,theIn,theOut,MName,UName from UList"),
                     QStringList{"销售出库录入|50|0|现金|掌柜"});
        }
        QCOMPARE(s.printer.jobs.size(), 1);
        const RecordingTarget::Job &job = s.printer.jobs.first();
        QCOMPARE(job.kind, till ? QStringLiteral("text") : QStringLiteral("preview"));
        QCOMPARE(job.fileName, printed);
        // Every kind of print includes the customer's name, apostrophe and all.
        QVERIFY(job.texts.join('\n').contains(QStringLiteral("O'Brien 商行")));
        // "打印小票" stays as it was for the next bill.
        QCOMPARE(s.w->CheckBox3->isChecked(), till);
    }

    // A customer's price level comes before the recall of the last price; without a price
    // for the level, or without a level, the recall and the list price serve as before.
    // A larger unit takes its own level price, else the base one times its rate.
    void priceLevelRecall_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("recall");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("cartonPrice");
        // Rows: the list price is 50 and 10 per carton gives 500; the recalled 48 gives 480;
        // wholesale takes 45, and the carton's own 420 rather than 450.
        QTest::newRow("no level") << "" << false << "50" << "500";
        QTest::newRow("no level, recalled") << "" << true << "48" << "480";
        QTest::newRow("wholesale") << "批发价" << true << "45" << "420";
        // The member level has no price (theHY is NULL), so the recall or the list price is used;
        // the retail level also falls back to the recall.
        QTest::newRow("member without a member price") << "会员价" << true << "48" << "480";
        QTest::newRow("member, no recall") << "会员价" << false << "50" << "500";
        QTest::newRow("retail level") << "零售价" << true << "48" << "480";
    }
    void priceLevelRecall()
    {
        QFETCH(QString, level);
        QFETCH(bool, recall);
        QFETCH(QString, price);
        QFETCH(QString, cartonPrice);
        Scene s;
        myXS1 = recall;
        myXS = true;   // list prices follow the sales
        // The earlier sale at 48 is what a recall finds.
        insert("insert into UXS(theNum,theDate,theDel,UID) values('XS1','2024-03-01','否',?)", {s.customer});
        insert("insert into UXS_List(theNum,SID,thePrice,theCount,theSum,theBH) values('XS1',?,48,1,48,1)", {s.shirt});
        insert("insert into SShopPrice(SID,thePF,theHY) values(?,45,NULL)", {s.shirt});
        // The carton has rate 10 and its own wholesale price 420, with no purchase or sales price
        // of its own.
        insert("insert into SShopUnit(SID,theBH,theName,theRate,theCode,theJH,theXS,thePF) values(?,1,'件',10,'',NULL,NULL,420)", {s.shirt});
        if (!level.isEmpty())
            insert("insert into SMember(UID,theCard,theLevel,theZK) values(?,'',?,100)", {s.customer, level});
        s.typeCode(1, QStringLiteral("S001"));
        QCOMPARE(s.grid()->text(1, 5), price);
        GoodsUnit carton;
        carton.name = QStringLiteral("件");
        carton.factor = 10;
        // unitCells gives the cells for the carton line; index 5 is its price cell.
        QCOMPARE(LookupModes::unitCells("xs", s.shirt, carton, s.customer).value(5), cartonPrice);
        s.save();
        QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));
        // A level's price is no new list price for the goods.
        const bool levelled = level == QStringLiteral("批发价") || level == QStringLiteral("会员价");
        // With myXS on, a saved price becomes the new list price unless it came from a level:
        // wholesale and member keep 50, the other rows store the price used.
        QCOMPARE(TestDb::rows("select theXS from SShop where ID=?", {s.shirt}), QStringList{levelled ? "50" : price});
    }

    void preStoreThenReEdit()
    {
        Scene s;
        s.typeCode(1, QStringLiteral("S001"));
        // Pre-store (CheckBox2) saves the bill with theYC "是", but moves no stock, writes no
        // ledger, money or fund-flow rows, and prints nothing.
        s.w->CheckBox2->setChecked(true);
        s.save();
        QVERIFY(Msg::history().isEmpty());
        const QString num = QStringLiteral("XS240305-0001");
        QCOMPARE(TestDb::rows("select theYC from UXS"), QStringList{"是"});
        QCOMPARE(TestDb::rows("select theCount from UKC where SID=?", {s.shirt}), QStringList{"10"});
        for (const char *t : {"SList", "UXS_SK", "UList"})
            QCOMPARE(TestDb::count(QString::fromLatin1(t)), 0);
        QVERIFY(s.printer.jobs.isEmpty());
        // The first window is destroyed before the bill is opened again.
        s.w.reset();

        // The stock row goes away, so the re-loaded line (no carried purchase price) costs 0.
        Sql::exec("delete from UKC where SID=?", {s.shirt});
        myFKC = true;
        TfrmXS_In again;
        // Setting EditNum before show makes the window load the stored bill.
        again.EditNum = num;
        // Checked before show, yet after showing the till checkbox is hidden and unchecked, so a
        // re-edited bill prints as a bill.
        again.CheckBox3->setChecked(true);
        again.show();
        QVERIFY(QTest::qWaitForWindowActive(&again));
        QVERIFY(again.CheckBox3->isHidden());
        QVERIFY(!again.CheckBox3->isChecked());
        QCOMPARE(again.StringGrid1->text(1, 6), QStringLiteral("80"));
        // The re-loaded line brings back its discount 80 but no cost, and with the stock row
        // deleted the cost is saved as 0.
        QCOMPARE(again.StringGrid1->text(1, 11), QString());
        QTest::mouseClick(again.BitBtn1, Qt::LeftButton);
        QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));
        // Saving the pre-stored bill finalizes it: theYC becomes "否", the 40 total is received in
        // full, and stock goes from no row to -1.
        QCOMPARE(TestDb::rows("select theYC,theSJ,theYS from UXS"), QStringList{"否|40|0"});
        QCOMPARE(TestDb::rows("select theJJ,theZK from UXS_List"), QStringList{"0|80"});
        QCOMPARE(TestDb::rows("select theCount from UKC where SID=?", {s.shirt}), QStringList{"-1"});
        // Scene's recorder also catches the second window's print, which uses the plain bill
        // report.
        QCOMPARE(s.printer.jobs.size(), 1);
        QCOMPARE(s.printer.jobs.first().fileName, QStringLiteral("Print/xs.rf3"));
    }

    void historyRefusals()
    {
        Scene s;
        s.grid()->setCurrent(1, 1);
        // The price-history action refuses an empty goods cell and, for a line with goods, a bill
        // without a customer; the second refusal moves focus to the customer box.
        s.grid()->historyAction()->trigger();
        QCOMPARE(Msg::lastText(), QStringLiteral("商品 不能为空！ 请在商品信息处 按回车 选择 商品！"));
        s.typeCode(1, QStringLiteral("S001"));
        s.w->Lab_Units.clear();
        s.grid()->setCurrent(1, 1);
        s.grid()->historyAction()->trigger();
        QCOMPARE(Msg::lastText(), QStringLiteral("客户 不能为空！ 请在客户处 按回车 选择 客户！"));
        QCOMPARE(QApplication::focusWidget(), s.w->Edit1);
    }

    void menuItems()
    {
        WindowRegistry::clear();
        registerBillWindows();
        // A test database exists while the registered windows are being built.
        TestDb db;
        for (const char *item : {"N6", "N26"}) {
            QVERIFY(WindowRegistry::has(QString::fromLatin1(item)));
            // Each registry entry is a factory; called with a null parent it returns a new window,
            // owned here and deleted at the end of the loop pass.
            std::unique_ptr<QWidget> w(WindowRegistry::find(QString::fromLatin1(item))(nullptr));
            QCOMPARE(w->windowTitle(), QString::fromLatin1(item) == "N6" ? QStringLiteral("采购入库单")
                                                                        : QStringLiteral("销售出库单"));
            QVERIFY(qobject_cast<QDialog *>(w.get()));
        }
    }
};

QTEST_MAIN(TstSalesEntry)
#include "tst_sales_entry.moc"
