// The purchase and sales return windows driven as a user drives them: the goods lookup
// filling list prices, the checks with their messages and focus, the postings of a save,
// the saved bill left on screen with "保存" disabled, and a save that fails half-way.
#include "bill_fixture.h"
#include "bills/entry/tfrm_cg_o_in.h"
#include "bills/entry/tfrm_xs_o_in.h"
#include "support/test_db.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace BillFixture;

// Each test function builds its own Scene, so every data row starts from a fresh database, a new
// window and an empty message history.
class TstReturnEntry : public QObject
{
    Q_OBJECT

    // A shown return window with a supplier, a customer and three goods, two in stock.
    struct Scene
    {
        // Declared first so the database exists before the window is built and is destroyed after
        // it, since members are destroyed in reverse order.
        TestDb db;
        // Chooses the purchase-return window (TfrmCG_O_In) when true and the sales-return window
        // (TfrmXS_O_In) when false; unit() and chooseUnit() follow the same choice.
        bool purchase;
        // Record keys of the two units and three goods, filled by the constructor and compared
        // with key columns in the saved rows.
        qint64 supplier = 0, customer = 0, apple = 0, pear = 0, plum = 0;
        std::unique_ptr<TfrmBillEntry> w;
        // Collects the print jobs a save sends out; tests check their count, kind and report file.
        RecordingTarget printer;

        explicit Scene(bool purchaseReturn) : purchase(purchaseReturn)
        {
            signIn();
            // The customer name has an apostrophe, so a save that copies it into SQL text would
            // fail or store it wrongly.
            supplier = addUnit(QStringLiteral("甲公司"), QStringLiteral("供应商"));
            customer = addUnit(QStringLiteral("O'Brien 商行"), QStringLiteral("客户"));
            // A001 has list prices 2.5 and 4, which the keying_data prices and the save amounts
            // both rely on; the extra 100 and the 规格型号 are set here as well.
            apple = addGoods(QStringLiteral("A001"), QStringLiteral("苹果"), 2.5, 4, 100, QStringLiteral("红富士"));
            pear = addGoods(QStringLiteral("P001"), QStringLiteral("梨"), 3, 5);
            plum = addGoods(QStringLiteral("M001"), QStringLiteral("李子"), 10, 12);
            // Stock is 10 apples and 1 pear; the plum gets no stock row, which save() uses to push
            // its count to -1 or up to 1.
            setStock(QStringLiteral("商品仓库"), apple, 10, 2);
            setStock(QStringLiteral("商品仓库"), pear, 1, 3);
            // With these flags set, a recall of an earlier price would be allowed, so the price-9
            // receipt below shows that a return still takes the list price.
            myJH1 = myXS1 = true;
            // An earlier receipt at another price: a return never recalls it.
            insert("insert into UJH(theNum,theDate,myDate,theDel,UID,theYC) values('CG1','2024-03-01','2024-03-01','否',?,'否')",
                   {supplier});
            insert("insert into UJH_List(theNum,SID,thePrice,theCount,theSum,theBH) values('CG1',?,9,1,9,1)", {apple});
            // Any message box answers Ok at once, and the history is cleared so that later checks
            // of Msg::history() only see what the test itself caused.
            Msg::answerWith(QMessageBox::Ok);
            Msg::clearHistory();
            if (purchase)
                w = std::make_unique<TfrmCG_O_In>();
            else
                w = std::make_unique<TfrmXS_O_In>();
            w->show();
            QApplication::setActiveWindow(w.get());
            // Keys and focus checks need the window to be active; the constructor stops here if it
            // never becomes active.
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
        }
        BillGrid *grid() const { return w->StringGrid1; }
        qint64 unit() const { return purchase ? supplier : customer; }
        // Column 1 is the goods code cell; entering a code runs the lookup that fills the rest of
        // the line.
        void typeCode(int line, const QString &code) { enterInCell(grid(), line, 1, code); }
        void chooseUnit()
        {
            // Only part of a name is typed ("甲" or "Brien"), so the lookup has to match inside
            // names, and it must cope with the apostrophe in the customer's name.
            w->Edit1->setText(purchase ? QStringLiteral("甲") : QStringLiteral("Brien"));
            QTest::keyClick(w->Edit1, Qt::Key_Return);
        }
        // Clicks the "保存" button; when the button is disabled the click does nothing, which save()
        // relies on.
        void save() { QTest::mouseClick(w->BitBtn1, Qt::LeftButton); }
    };

private slots:
    // With myFKC false, a return that takes stock below zero is refused; save() sets it to true
    // for its plum line.
    void init() { myFKC = false; }
    // Clears the responder set by Scene so a later test does not inherit the automatic Ok answer.
    void cleanup() { Msg::setResponder({}); }

    void keying_data()
    {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<QString>("caption");
        // 2.5 is A001's purchase list price and 4 its sales list price; neither is the 9 of the
        // earlier receipt.
        QTest::addColumn<QString>("price");   // list price of A001 for the bill
        QTest::newRow("purchase return") << true << "采购退货单" << "2.5";
        QTest::newRow("sales return") << false << "销售退货单" << "4";
    }
    void keying()
    {
        QFETCH(bool, purchase);
        QFETCH(QString, caption);
        QFETCH(QString, price);
        Scene s(purchase);
        QCOMPARE(s.w->windowTitle(), caption);
        // No unit is chosen on opening, there is no pre-store box.
        QCOMPARE(s.w->Edit1->text(), QString());
        QVERIFY(s.w->CheckBox2->isHidden());
        QVERIFY(s.w->CheckBox1->isChecked());
        // A return grid offers no price-history action, while the sales grid does (see
        // historyRefusals in the sales tests).
        QVERIFY(!s.grid()->historyAction());

        // The unit lookup fills name and key only; contact and the others stay as typed.
        s.w->Edit7->setText(QString());
        s.chooseUnit();
        QCOMPARE(s.w->Lab_Units, QString::number(s.unit()));
        QCOMPARE(s.w->Edit7->text(), QString());

        // One hit: the list price (no recall of the earlier receipt), quantity 1, no remark.
        s.typeCode(1, QStringLiteral("A001"));
        BillGrid *g = s.grid();
        // Columns here are 5 price, 6 quantity, 7 amount and 8 remark; with quantity 1 the amount
        // equals the price.
        QCOMPARE(g->text(1, 5), price);
        QCOMPARE(g->text(1, 6), QStringLiteral("1"));
        QCOMPARE(g->text(1, 7), price);
        QCOMPARE(g->text(1, 8), QString());
        // After a hit the cursor moves on to the next line.
        QCOMPARE(g->currentLine(), 2);
        // Edit2, the total, and Edit3, the money paid, both follow the single line, so Edit3
        // starts out equal to the total.
        QCOMPARE(s.w->Edit2->text(), price);
        QCOMPARE(s.w->Edit3->text(), price);

        // The 规格型号 of goods already on the bill adds one to its line instead of offering the
        // quick-add (which, should it open, is closed and noted).
        bool quickAdd = false;
        // The zero-delay timer runs once inside the event loop that a modal dialog would start, so
        // it rejects a quick-add dialog instead of letting the test hang on it.
        QTimer::singleShot(0, [&quickAdd] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                quickAdd = true;
                d->reject();
            }
        });
        Sql::exec("update SShop set theStand='XL-9' where ID=?", {s.apple});
        s.typeCode(2, QStringLiteral("xl-9"));
        QVERIFY(!quickAdd);
        QCOMPARE(g->text(1, 6), QStringLiteral("2"));
        QCOMPARE(g->text(2, 1), QString());
        QVERIFY(!g->hasGoods(2));
    }

    void checks_data()
    {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Adds one cg and one xs row per check, with the same fault and focus; only the message
        // text differs between the two windows.
        const auto both = [](const char *name, const char *fault, const char *cg, const char *xs, const char *focus) {
            QTest::newRow(qPrintable(QStringLiteral("cg %1").arg(name))) << true << fault << cg << focus;
            QTest::newRow(qPrintable(QStringLiteral("xs %1").arg(name))) << false << fault << xs << focus;
        };
        both("1 unit", "unit", "供应商 不能为空！ 请在供应商处 按回车 选择 供应商！",
             "客户名称 不能为空！ 请在客户名称处 按回车 选择 客户名称！", "Edit1");
        both("2 warehouse", "ware", "请选择 仓库名称！", "请选择 仓库名称！", "ware");
        both("3 handler", "handler", "请选择 经手人！", "请选择 经手人！", "handler");
        both("4 no goods", "lines", "商品信息 不能为空！ 请重新选择！", "商品信息 不能为空！ 请重新选择！", "grid");
        // Only the purchase return moves goods out of stock, so only it checks stock: 2 pears
        // against the 1 held.
        QTest::newRow("cg 5 stock") << true << "stock" << "商品 P001 梨 库存不足，不能出库！" << "grid";
        both("6 money empty", "paidEmpty", "收款金额 不能为空，请录入 收款金额！", "付款金额 不能为空，请录入 付款金额！",
             "Edit3");
        // With two lines the total is 5.5 (purchase) or 9 (sales), so a payment of 100 leaves a
        // negative open amount.
        both("7 money over total", "paidOver", "收款金额 不能小于零，请重新录入 收款金额！",
             "付款金额 不能小于零，请重新录入 付款金额！", "Edit3");
        both("8 method", "method", "请选择 收款方式！", "请选择 付款方式！", "method");
        both("9 person", "person", "请选择 收款人！", "请选择 付款人！", "person");
    }
    void checks()
    {
        QFETCH(bool, purchase);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Every row starts from a valid bill, the unit and two lines A001 and P001, and breaks
        // exactly one thing, so the message shown is the one for that fault.
        Scene s(purchase);
        s.chooseUnit();
        s.typeCode(1, QStringLiteral("A001"));
        s.typeCode(2, QStringLiteral("P001"));
        if (fault == "unit")
            s.w->Lab_Units.clear();
        else if (fault == "ware")
            s.w->DBLookupComboBox2->setCurrentIndex(-1);
        else if (fault == "handler")
            s.w->DBLookupComboBox3->setCurrentIndex(-1);
        else if (fault == "lines")
            s.grid()->clearAll();
        else if (fault == "stock")
            enterInCell(s.grid(), 2, 6, QStringLiteral("2"));   // one pear in stock
        else if (fault == "paidEmpty")
            s.w->Edit3->clear();
        else if (fault == "paidOver")
            s.w->Edit3->setText(QStringLiteral("100"));
        else if (fault == "method")
            s.w->DBLookupComboBox1->setCurrentIndex(-1);
        else if (fault == "person")
            s.w->DBLookupComboBox4->setCurrentIndex(-1);
        // The save stops at the first failed check, with only that check's message shown.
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
        // The focus may sit on an inner child, the grid's cell editor or a combo box's line edit,
        // so the parent is accepted too.
        QVERIFY(f == widgets.value(focus) || (f && f->parentWidget() == widgets.value(focus)));
        if (fault == "stock")
            QCOMPARE(s.grid()->currentLine(), 2);
        // A refused save posts nothing to any bill, ledger, money or fund-flow table.
        for (const char *t : {"UCG_O", "UCG_O_List", "UXS_O", "UXS_O_List", "SList", "UCG_O_SK", "UXS_O_FK", "UList"})
            QCOMPARE(TestDb::count(QString::fromLatin1(t)), 0);
        // Rows ordered by SID are the apple and the pear; both counts are as the Scene set them.
        QCOMPARE(TestDb::rows("select theCount from UKC order by SID"), (QStringList{"10", "1"}));
    }

    void save_data()
    {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<QString>("money");
        // "5" refunds in part and "0" nothing, so both the branch with a money row and the one
        // without are run.
        QTest::newRow("purchase return, refund in part") << true << "5";
        QTest::newRow("purchase return, nothing refunded") << true << "0";
        QTest::newRow("sales return, paid back in part") << false << "5";
        QTest::newRow("sales return, nothing paid back") << false << "0";
    }
    void save()
    {
        QFETCH(bool, purchase);
        QFETCH(QString, money);
        Scene s(purchase);
        // With myFKC true, the plum's missing stock row may go to -1.
        myFKC = true;   // the plum has no stock row: a purchase return takes it below zero
        s.chooseUnit();
        s.w->Edit7->setText(QStringLiteral("王五"));
        // Both the bill remark and the line remark below contain an apostrophe, so the save has to
        // quote SQL values correctly.
        s.w->Edit5->setText(QStringLiteral("it's 退"));
        s.typeCode(1, QStringLiteral("A001"));
        s.typeCode(3, QStringLiteral("M001"));
        enterInCell(s.grid(), 1, 6, QStringLiteral("4"));
        s.grid()->setText(3, 8, QStringLiteral("行'备注"));
        // With "连续新增" off, the saved bill stays on screen; the end of the test checks this.
        s.w->CheckBox1->setChecked(false);
        s.w->Edit3->setText(money);
        s.save();
        // Any message box during the save fails the test and shows its text.
        QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));

        const QString table = purchase ? "UCG_O" : "UXS_O";
        // The bill number is CT or XT followed by the shared numbering, and it is the first bill
        // of its kind.
        const QString num = (purchase ? "CT" : "XT") + QStringLiteral("240305-0001");
        const double a = purchase ? 2.5 : 4, p = purchase ? 10 : 12;
        // Purchase: 4 × 2.5 + 10 = 20; paid 5 leaves 15 open. Sales: 4 × 4 + 12 = 28; paid 5
        // leaves 23 open.
        const double total = 4 * a + p, m = money.toDouble();
        // Header columns in select order; "5" is the total quantity 4 + 1, and MName is whatever
        // Edit1 shows after the unit lookup.
        const QStringList header = {"2024-03-05", num, QString::number(s.unit()), "否", QString::number(total), money,
                                    QString::number(total - m), "现金", "商品仓库", "店小二", "系统管理员", "it's 退",
                                    "5", s.w->Edit1->text(), "2024-03-05"};
        QCOMPARE(TestDb::rows(QStringLiteral("select theDate,theNum,UID,theDel,theHJ,theSJ,%1,AName,WName,UName,IName,"
                                             "Remark,theCount,MName,myDate from %2")
                                  .arg(purchase ? "theYS" : "theYF", table)),
                 QStringList{header.join('|')});
        // Line rows in theBH order: the apple at the bill price with amount 4 × a, then the plum
        // with its remark, quantity 1 and amount equal to its price.
        QCOMPARE(TestDb::rows(QStringLiteral("select SID,thePrice,theCount,theSum,Remark,theBH from %1_List order by theBH")
                                  .arg(table)),
                 (QStringList{QStringLiteral("%1|%2|4|%3||1").arg(s.apple).arg(a).arg(4 * a),
                              QStringLiteral("%1|%2|1|%2|行'备注|2").arg(s.plum).arg(p)}));
        // Stock and ledger: out of the warehouse for a purchase return, back in for a sales return.
        const QString ledger = purchase ? "采购退货|0|4|2.5|6" : "销售退货|4|0|4|14";
        QCOMPARE(TestDb::rows("select theType,ICount,OCount,SPrice,WCount from SList where SID=?", {s.apple}),
                 QStringList{ledger});
        // The plum had no stock row, so one is made at -1 for a purchase return or 1 for a sales
        // return.
        QCOMPARE(TestDb::rows("select theCount from UKC where SID=?", {s.plum}),
                 QStringList{purchase ? "-1" : "1"});
        // What the unit is owed by or owes shrinks by the open amount.
        QCOMPARE(TestDb::rows(QStringLiteral("select %1 from SUnits where ID=?").arg(purchase ? "theYF" : "theYS"),
                              {s.unit()}),
                 QStringList{QString::number(-(total - m))});
        // No cost and no goods price changes.
        QCOMPARE(TestDb::rows("select theJH,theXS,theCB,MName from SShop where ID=?", {s.apple}),
                 QStringList{"2.5|4|0|"});
        const QString moneyTable = purchase ? "UCG_O_SK" : "UXS_O_FK";
        // A zero payment writes neither a money row nor a fund-flow row.
        if (m == 0) {
            QCOMPARE(TestDb::count(moneyTable), 0);
            QCOMPARE(TestDb::count("UList"), 0);
        } else {
            QCOMPARE(TestDb::rows(QStringLiteral("select theNum,theMoney,AName,%1 from %2")
                                      .arg(purchase ? "theSKR,SKDate" : "theFKR,FKDate", moneyTable)),
                     QStringList{num + "|5|现金|掌柜|2024-03-05"});
            // The fund flow shows the refund as money in for a purchase return and money out for a
            // sales return.
            QCOMPARE(TestDb::rows("select theType,theNum,theIn,theOut,MName,UName,IName from UList"),
                     QStringList{(purchase ? "采购退货录入|" + num + "|5|0" : "销售退货录入|" + num + "|0|5")
                                 + "|现金|掌柜|系统管理员"});
        }
        QCOMPARE(s.printer.jobs.size(), 1);
        // Each kind of return prints its own report file.
        QCOMPARE(s.printer.jobs.first().fileName, purchase ? QStringLiteral("Print/ct.rf3") : QStringLiteral("Print/xt.rf3"));

        // Without "连续新增" the saved bill stays on screen and cannot be saved again.
        QVERIFY(s.w->isVisible());
        QVERIFY(s.grid()->hasGoods(1));
        // Once saved, "保存" is disabled, so the second click below adds nothing: still one bill,
        // and still two ledger rows, one for each line.
        QVERIFY(!s.w->BitBtn1->isEnabled());
        s.save();
        QCOMPARE(TestDb::count(table), 1);
        QCOMPARE(TestDb::count("SList"), 2);
        // A change makes it a new bill to save.
        enterInCell(s.grid(), 1, 6, QStringLiteral("1"));
        QVERIFY(s.w->BitBtn1->isEnabled());
        s.save();
        QCOMPARE(TestDb::count(table), 2);

        // With "连续新增": a new bill, the contact kept, the unit to choose again.
        s.w->CheckBox1->setChecked(true);
        enterInCell(s.grid(), 1, 6, QStringLiteral("2"));
        // With "连续新增" on, a save clears the lines, the unit box and the unit key, keeps the
        // contact, and leaves the button enabled.
        s.save();
        QVERIFY(!s.grid()->hasGoods(1));
        QCOMPARE(s.w->Edit1->text(), QString());
        QCOMPARE(s.w->Lab_Units, QString());
        QCOMPARE(s.w->Edit7->text(), QStringLiteral("王五"));
        QVERIFY(s.w->BitBtn1->isEnabled());
    }

    void failureLeavesNothing_data()
    {
        QTest::addColumn<bool>("purchase");
        QTest::newRow("purchase return") << true;
        QTest::newRow("sales return") << false;
    }
    void failureLeavesNothing()
    {
        QFETCH(bool, purchase);
        Scene s(purchase);
        s.chooseUnit();
        s.typeCode(1, QStringLiteral("A001"));
        // A payment of 1 makes the save reach the fund-flow insert, the one that is made to fail.
        s.w->Edit3->setText(QStringLiteral("1"));
        // The fund-flow row, the last statement of the save, fails.
        TestDb::failOn("fail", "INSERT", "UList", "disk full");
        s.save();
        QVERIFY(Msg::lastText().contains(QStringLiteral("disk full")));
        // Every earlier statement of the same save is undone: no header, lines, ledger or money
        // rows.
        for (const char *t : {"UCG_O", "UCG_O_List", "UXS_O", "UXS_O_List", "SList", "UCG_O_SK", "UXS_O_FK"})
            QCOMPARE(TestDb::count(QString::fromLatin1(t)), 0);
        // Stock and unit balances are back to their starting values, so the failed save was
        // all-or-nothing.
        QCOMPARE(TestDb::rows("select theCount from UKC where SID=?", {s.apple}), QStringList{"10"});
        QCOMPARE(TestDb::rows("select theYF,theYS from SUnits where ID=?", {s.unit()}), QStringList{"0|0"});
        QVERIFY(s.printer.jobs.isEmpty());
        // Nothing printed and "保存" still enabled, so the user can save again.
        QVERIFY(s.w->BitBtn1->isEnabled());
    }
};

QTEST_MAIN(TstReturnEntry)
#include "tst_return_entry.moc"
