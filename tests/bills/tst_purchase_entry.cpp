// The purchase receipt window driven as a user drives it: pre-selection of the supplier,
// goods typed into the grid, the checks of the save, the final save with its postings,
// pre-store and re-edit, and a save that fails half-way.
#include "bill_fixture.h"
#include "bills/entry/tfrm_find_shop.h"
#include "bills/entry/tfrm_find_units.h"
#include "bills/entry/tfrm_jh_in.h"
#include "bills/entry/tfrm_lsdj.h"
#include "masterdata/tfrm_new_shop.h"
#include "masterdata/tfrm_new_units.h"
#include "support/test_db.h"
#include "ui/result_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace BillFixture;

// Each slot builds its own Scene, so the database, the window and the recorded print jobs last
// only for that test function.
class TstPurchaseEntry : public QObject
{
    Q_OBJECT

    // A shown window with one supplier pre-selected and three goods.
    struct Scene
    {
        // Declared first, so by C++ member order the database is built before the window and
        // destroyed after it.
        TestDb db;
        qint64 supplier = 0, apple = 0, pear = 0, plum = 0;
        std::unique_ptr<TfrmJH_In> w;
        // Collects print jobs; tests read printer.jobs to check what a save printed and how often.
        RecordingTarget printer;

        // With oneSupplier false a second supplier is added, so preselection has no single
        // candidate. The customer is always added, so preselection and lookup must leave customers
        // out. The apple's last argument comes back as the line remark in column 8.
        explicit Scene(bool oneSupplier = true)
        {
            signIn();
            supplier = addUnit(QStringLiteral("甲公司"), QStringLiteral("供应商"));
            if (!oneSupplier)
                addUnit(QStringLiteral("乙公司"), QStringLiteral("供应商"));
            addUnit(QStringLiteral("丙客户"), QStringLiteral("客户"));
            apple = addGoods(QStringLiteral("A001"), QStringLiteral("苹果"), 2.5, 4, 100, QStringLiteral("红富士"));
            pear = addGoods(QStringLiteral("P001"), QStringLiteral("梨"), 3, 5);
            plum = addGoods(QStringLiteral("M001"), QStringLiteral("李子"), 10, 12);
            // Set before the window is built, so any message it raises from here on is answered Ok
            // and recorded.
            Msg::answerWith(QMessageBox::Ok);
            Msg::clearHistory();
            w = std::make_unique<TfrmJH_In>();
            w->show();
            // Tests read QApplication::focusWidget and send key clicks, which both need this
            // window to be the active one.
            QApplication::setActiveWindow(w.get());
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
        }
        BillGrid *grid() const { return w->StringGrid1; }
        // Lines count from 1. The tests use these grid columns: 1 code, 2 name, 5 price, 6
        // quantity, 7 amount, 8 remark, 9 goods id.
        void typeCode(int line, const QString &code) { enterInCell(grid(), line, 1, code); }
    };

private slots:
    void cleanup() { Msg::setResponder({}); }

    void supplierPreselection_data()
    {
        QTest::addColumn<bool>("one");
        QTest::newRow("one supplier") << true;
        QTest::newRow("two suppliers") << false;
    }
    void supplierPreselection()
    {
        QFETCH(bool, one);
        Scene s(one);
        // With one supplier, its name, id and contact are filled in; with two, all three stay
        // empty. The customer counts in neither case.
        QCOMPARE(s.w->Edit1->text(), one ? QStringLiteral("甲公司") : QString());
        QCOMPARE(s.w->Lab_Units, one ? QString::number(s.supplier) : QString());
        QCOMPARE(s.w->Edit7->text(), one ? QStringLiteral("张三") : QString());
        // The user's defaults and the working date.
        QCOMPARE(s.w->DBLookupComboBox2->currentText(), QStringLiteral("商品仓库"));
        QCOMPARE(s.w->DBLookupComboBox3->currentText(), QStringLiteral("店小二"));
        QCOMPARE(s.w->DBLookupComboBox1->currentText(), QStringLiteral("现金"));
        QCOMPARE(s.w->DBLookupComboBox4->currentText(), QStringLiteral("掌柜"));
        QCOMPARE(s.w->DateTimePicker1->date(), QDate(2024, 3, 5));
        // CheckBox2 ticked makes the save a pre-store (see preStoreThenReEdit); CheckBox1 is
        // hidden when a bill is re-edited.
        QVERIFY(s.w->CheckBox1->isChecked());
        QVERIFY(!s.w->CheckBox2->isChecked());
    }

    void typedCodeFillsLineAndMoves()
    {
        Scene s;
        // The lower-case "a001" finds the goods and is rewritten as A001. The line gets price 2.5,
        // quantity 1 and amount 2.5 × 1 = 2.5, and the cursor moves to column 1 of the next line.
        // The total (Edit2) and the paid amount (Edit3) both read 2.5.
        s.typeCode(1, QStringLiteral("a001"));
        BillGrid *g = s.grid();
        QCOMPARE(g->text(1, 1), QStringLiteral("A001"));
        QCOMPARE(g->text(1, 2), QStringLiteral("苹果"));
        QCOMPARE(g->text(1, 5), QStringLiteral("2.5"));
        QCOMPARE(g->text(1, 6), QStringLiteral("1"));
        QCOMPARE(g->text(1, 7), QStringLiteral("2.5"));
        QCOMPARE(g->text(1, 8), QStringLiteral("红富士"));
        QCOMPARE(g->text(1, 9), QString::number(s.apple));
        QCOMPARE(g->currentLine(), 2);
        QCOMPARE(g->currentColumn(), 1);
        QCOMPARE(g->text(2, 1), QString());
        QCOMPARE(s.w->Edit2->text(), QStringLiteral("2.5"));
        QCOMPARE(s.w->Edit3->text(), QStringLiteral("2.5"));

        // Enter walks code -> price -> quantity -> next line; typed price and quantity
        // give the amount, and every change resets the paid amount to the total.
        g->setCurrent(1, 1);
        keyInGrid(g, Qt::Key_Return);
        QCOMPARE(g->currentColumn(), 5);
        // The paid box is set to 1 first to show that the next grid change overwrites it with the
        // total, 2.5 × 3 = 7.5.
        s.w->Edit3->setText(QStringLiteral("1"));
        typeInGrid(g, QStringLiteral("2.5"));
        keyInGrid(g, Qt::Key_Return);
        QCOMPARE(g->currentColumn(), 6);
        typeInGrid(g, QStringLiteral("3"));
        QCOMPARE(g->text(1, 7), QStringLiteral("7.5"));
        QCOMPARE(s.w->Edit3->text(), QStringLiteral("7.5"));
        keyInGrid(g, Qt::Key_Return);
        QCOMPARE(g->currentLine(), 2);
        QCOMPARE(g->currentColumn(), 1);

        // Letters are refused in number cells; an emptied quantity becomes 0.
        g->setCurrent(1, 6);
        typeInGrid(g, QStringLiteral("x"));
        QCOMPARE(g->text(1, 6), QStringLiteral("3"));
        // Backspace empties the quantity; on Return it is stored as 0, so the amount is 2.5 × 0 =
        // 0 and the total is 0.
        keyInGrid(g, Qt::Key_Backspace);
        keyInGrid(g, Qt::Key_Return);
        QCOMPARE(g->text(1, 6), QStringLiteral("0"));
        QCOMPARE(g->text(1, 7), QStringLiteral("0"));
        QCOMPARE(s.w->Edit2->text(), QStringLiteral("0"));

        // The same goods typed on a new line adds one to its line instead.
        g->setText(1, 6, QStringLiteral("3"));
        // setText skips the editing path, so the amount is recomputed by hand (2.5 × 3 = 7.5)
        // before the merge. The merge then gives 4 units and 2.5 × 4 = 10.
        g->recomputeAmount(1);
        s.typeCode(2, QStringLiteral("A001"));
        QCOMPARE(g->text(1, 6), QStringLiteral("4"));
        QCOMPARE(g->text(1, 7), QStringLiteral("10"));
        QCOMPARE(g->text(2, 1), QString());
        QVERIFY(!g->hasGoods(2));
        QCOMPARE(s.w->Edit2->text(), QStringLiteral("10"));

        // A deleted code removes the line.
        g->setCurrent(1, 1);
        keyInGrid(g, Qt::Key_Backspace);
        if (QLineEdit *e = gridEditor(g)) {   // an editor may keep part of the code
            while (!e->text().isEmpty())
                QTest::keyClick(e, Qt::Key_Backspace);
        }
        // Emptying the code clears the whole line, and the total falls back to 0.
        QVERIFY(!g->hasGoods(1));
        QCOMPARE(g->text(1, 2), QString());
        QCOMPARE(s.w->Edit2->text(), QStringLiteral("0"));
    }

    void goodsLookupDialog()
    {
        Scene s;
        // "1" matches the three codes: the lookup lists them; Esc leaves the line alone.
        onNextModal([](QWidget *w) {
            auto *d = qobject_cast<TfrmFindShop *>(w);
            QVERIFY(d);
            QCOMPARE(d->rowCount(), 3);
            QTest::keyClicks(d->grid(), QStringLiteral("abc"));   // typing does nothing
            QTest::keyClick(d->grid(), Qt::Key_Escape);
        });
        // "001" matches A001, P001 and M001, so the lookup opens instead of filling the line.
        s.typeCode(1, QStringLiteral("001"));
        QVERIFY(!s.grid()->hasGoods(1));

        // A double-click picks a row (ordered by category, name, unit: 李子, 梨, 苹果).
        onNextModal([](QWidget *w) {
            auto *d = qobject_cast<TfrmFindShop *>(w);
            QVERIFY(QTest::qWaitForWindowExposed(d));
            // Row 1 is the second row (梨). It is clicked and then double-clicked at the centre of
            // column 2.
            const QRect second = d->grid()->visualRect(d->grid()->model()->index(1, 2));
            QTest::mouseClick(d->grid()->viewport(), Qt::LeftButton, {}, second.center());
            QTest::mouseDClick(d->grid()->viewport(), Qt::LeftButton, {}, second.center());
        });
        keyInGrid(s.grid(), Qt::Key_Return);
        QCOMPARE(s.grid()->text(1, 9), QString::number(s.pear));
        QCOMPARE(s.grid()->currentLine(), 1);

        // The goods on the bill are left out of the next lookup; "全选" takes the rest.
        onNextModal([](QWidget *w) {
            auto *d = qobject_cast<TfrmFindShop *>(w);
            QCOMPARE(d->rowCount(), 2);
            d->selectAll();
        });
        s.typeCode(2, QStringLiteral("001"));
        QCOMPARE(s.grid()->goodsKeys().size(), 3);
        QCOMPARE(s.w->Edit6->text(), QStringLiteral("3"));
    }

    void selectAllOverflow()
    {
        Scene s;
        for (int i = 0; i < 5; ++i)
            addGoods(QStringLiteral("Z%1").arg(i), QStringLiteral("枣%1").arg(i), 1, 2);
        // Lines 97 and 99 are taken: five goods find lines 96 and 98, three are reported.
        BillGrid *g = s.grid();
        g->setLine(97, {{1, "A001"}, {9, QString::number(s.apple)}, {5, "1"}, {6, "1"}, {7, "1"}});
        g->setLine(99, {{1, "P001"}, {9, QString::number(s.pear)}, {5, "1"}, {6, "1"}, {7, "1"}});
        onNextModal([](QWidget *w) { qobject_cast<TfrmFindShop *>(w)->selectAll(); });
        s.typeCode(97 - 1, QStringLiteral("Z"));
        QVERIFY(g->hasGoods(96));
        QCOMPARE(g->text(97, 1), QStringLiteral("A001"));
        QVERIFY(g->hasGoods(98));
        QCOMPARE(g->text(99, 1), QStringLiteral("P001"));
        QCOMPARE(Msg::lastText(), QStringLiteral("单据最多 99 行商品，还有 3 个商品没有放入，请另开一张单据录入！"));
    }

    void supplierLookup()
    {
        Scene s(false);
        // Two suppliers contain "公司": the dialog; Enter picks the first.
        s.w->Edit1->setText(QStringLiteral("公司"));
        onNextModal([](QWidget *w) {
            auto *d = qobject_cast<TfrmFindUnits *>(w);
            QVERIFY(d);
            QCOMPARE(d->rowCount(), 2);
            // Return takes the first row, which the check below shows is 乙公司.
            QTest::keyClick(d->grid(), Qt::Key_Return);
        });
        QTest::keyClick(s.w->Edit1, Qt::Key_Return);
        QCOMPARE(s.w->Edit1->text(), QStringLiteral("乙公司"));
        QVERIFY(!s.w->Lab_Units.isEmpty());
        // One match fills without a dialog; customers are never offered.
        s.w->Edit1->setText(QStringLiteral("甲"));
        QTest::keyClick(s.w->Edit1, Qt::Key_Return);
        QCOMPARE(s.w->Lab_Units, QString::number(s.supplier));
        QCOMPARE(s.w->Edit9->text(), QStringLiteral("北京路1号"));
    }

    void quickAdds()
    {
        Scene s(false);
        // An unknown supplier: the quick-add opens with the four boxes and fills them back.
        s.w->Edit1->setText(QStringLiteral("新供应商"));
        s.w->Edit7->setText(QStringLiteral("李四"));
        // The quick-add dialog opens pre-filled from the name box and the contact box. Saving it
        // stores a 供应商 unit, whose ID then appears in Lab_Units.
        onNextModal([](QWidget *w) {
            auto *d = qobject_cast<TfrmNewUnits *>(w);
            QVERIFY(d);
            QCOMPARE(d->nameEdit()->text(), QStringLiteral("新供应商"));
            QCOMPARE(d->contactEdit()->text(), QStringLiteral("李四"));
            QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        });
        QTest::keyClick(s.w->Edit1, Qt::Key_Return);
        QCOMPARE(s.w->Lab_Units,
                 TestDb::rows("select ID from SUnits where theName='新供应商' and theType='供应商'").value(0));
        QCOMPARE(s.w->Edit7->text(), QStringLiteral("李四"));

        // An unknown code: the goods quick-add with that code writes the new item into the line.
        onNextModal([](QWidget *w) {
            auto *d = qobject_cast<TfrmNewShop *>(w);
            QVERIFY(d);
            QCOMPARE(d->codeEdit()->text(), QStringLiteral("X9"));
            d->nameEdit()->setText(QStringLiteral("新货"));
            d->unitEdit()->setText(QStringLiteral("个"));
            d->purchaseEdit()->setText(QStringLiteral("7"));
            QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        });
        s.typeCode(1, QStringLiteral("X9"));
        BillGrid *g = s.grid();
        QVERIFY(g->hasGoods(1));
        QCOMPARE(g->text(1, 2), QStringLiteral("新货"));
        QCOMPARE(g->text(1, 5), QStringLiteral("7"));
        QCOMPARE(g->text(1, 6), QStringLiteral("1"));
        QCOMPARE(g->text(1, 7), QStringLiteral("7"));
        QCOMPARE(s.w->Edit2->text(), QStringLiteral("7"));
    }

    void checks_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("1 supplier") << "unit" << "供应商不能为空！ 请在供应商处 按回车 选择 供应商！" << "Edit1";
        QTest::newRow("2 warehouse") << "ware" << "请选择 仓库名称！" << "ware";
        QTest::newRow("3 handler") << "handler" << "请选择 经手人！" << "handler";
        QTest::newRow("4 no goods") << "lines" << "商品信息 不能为空！ 请重新选择！" << "grid";
        QTest::newRow("5 paid empty") << "paidEmpty" << "付款金额 不能为空，请录入 付款金额！" << "Edit3";
        QTest::newRow("6 paid over total") << "paidOver" << "付款金额 不能大于合计金额，请重新录入 付款金额！" << "Edit3";
        QTest::newRow("7 method") << "method" << "请选择 付款方式！" << "method";
        QTest::newRow("8 payer") << "person" << "请选择 付款人！" << "person";
        QTest::newRow("price not a number") << "price" << "第 3 行 单价 “1.2.3” 不是有效的数字，请重新录入！" << "grid";
        QTest::newRow("paid not a number") << "paidDot" << "付款金额 “.” 不是有效的数字，请重新录入 付款金额！" << "Edit3";
    }
    void checks()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Scene s;
        s.typeCode(1, QStringLiteral("A001"));
        s.typeCode(3, QStringLiteral("P001"));
        if (fault == "unit")
            s.w->Lab_Units.clear();
        else if (fault == "ware")
            s.w->DBLookupComboBox2->setCurrentIndex(-1);
        else if (fault == "handler")
            s.w->DBLookupComboBox3->setCurrentIndex(-1);
        else if (fault == "lines")
            s.grid()->clearAll();
        else if (fault == "paidEmpty")
            s.w->Edit3->clear();
        else if (fault == "paidOver")
            s.w->Edit3->setText(QStringLiteral("100"));
        else if (fault == "method")
            s.w->DBLookupComboBox1->setCurrentIndex(-1);
        else if (fault == "person")
            s.w->DBLookupComboBox4->setCurrentIndex(-1);
        else if (fault == "price")
            s.grid()->setText(3, 5, QStringLiteral("1.2.3"));
        else if (fault == "paidDot")
            s.w->Edit3->setText(QStringLiteral("."));
        // BitBtn1 is the button every test clicks to save.
        QTest::mouseClick(s.w->BitBtn1, Qt::LeftButton);
        QCOMPARE(Msg::lastText(), message);
        QWidget *f = QApplication::focusWidget();
        const QMap<QString, QWidget *> widgets = {{"Edit1", s.w->Edit1},
                                                  {"ware", s.w->DBLookupComboBox2},
                                                  {"handler", s.w->DBLookupComboBox3},
                                                  {"grid", s.grid()},
                                                  {"Edit3", s.w->Edit3},
                                                  {"method", s.w->DBLookupComboBox1},
                                                  {"person", s.w->DBLookupComboBox4}};
        // Focus may land on an editor inside the widget, such as the grid's cell editor, so the
        // parent is accepted too. A failure reports the class that has focus.
        QVERIFY2(f == widgets.value(focus) || (f && f->parentWidget() == widgets.value(focus)),
                 qPrintable(f ? f->metaObject()->className() : QStringLiteral("none")));
        // A bad price also moves the grid cursor to the price column, 5.
        if (fault == "price")
            QCOMPARE(s.grid()->currentColumn(), 5);
        // A refused save writes no row to any of the six tables, and the apple's last-supplier
        // name stays empty.
        for (const char *t : {"UJH", "UJH_List", "UKC", "SList", "UJH_FK", "UList"})
            QCOMPARE(TestDb::count(QString::fromLatin1(t)), 0);
        QCOMPARE(TestDb::rows("select MName from SShop where ID=?", {s.apple}), QStringList{QString()});
    }

    void finalSave_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::newRow("paid in part") << "20";
        QTest::newRow("paid nothing") << "0";
    }
    void finalSave()
    {
        QFETCH(QString, paid);
        Scene s;
        // Quotes, a double quote, % and _ check that the supplier text reaches the database and
        // the print unchanged. Lab_Units still holds the preselected id, which the UID column must
        // show.
        const QString quote = QStringLiteral("O'Neil \"甲\" 100%_");
        s.w->Edit1->setText(quote);   // the box text is saved as the supplier name
        s.w->Edit5->setText(QStringLiteral("it's 备注"));
        s.typeCode(1, QStringLiteral("A001"));
        s.typeCode(3, QStringLiteral("P001"));
        s.typeCode(7, QStringLiteral("M001"));
        enterInCell(s.grid(), 3, 6, QStringLiteral("4"));   // 3 x 4 = 12
        s.grid()->setText(7, 8, QStringLiteral("行'备注"));
        // Total: 2.5 + 3 × 4 + 10 = 24.5.
        QCOMPARE(s.w->Edit2->text(), QStringLiteral("24.5"));
        s.w->Edit3->setText(paid);
        // Edit4 is the total minus the paid amount: 24.5 - 20 = 4.5, or 24.5 - 0 = 24.5.
        QCOMPARE(s.w->Edit4->text(), paid == "0" ? QStringLiteral("24.5") : QStringLiteral("4.5"));
        QTest::mouseClick(s.w->BitBtn1, Qt::LeftButton);
        // Any message at all fails the save; the failure text shows the last one.
        QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));

        const QString num = QStringLiteral("CG240305-0001");
        const double p = paid.toDouble();
        // In the header, theHJ is the total 24.5 and theSJ the paid amount. theYF is the unpaid
        // rest, 24.5 - paid. theCount is the summed quantity, 1 + 4 + 1 = 6. theYC is 否 because
        // this is not a pre-store.
        const QStringList header = {"2024-03-05", num, QString::number(s.supplier), "否", "24.5", paid,
                                    QString::number(24.5 - p), "现金", "商品仓库", "店小二", "系统管理员",
                                    "it's 备注", "6", "贰拾肆元伍角", quote, "2024-03-05", "否"};
        QCOMPARE(TestDb::rows("select theDate,theNum,UID,theDel,theHJ,theSJ,theYF,AName,WName,UName,IName,Remark,"
                              "theCount,theDX,MName,myDate,theYC from UJH"),
                 QStringList{header.join('|')});
        QCOMPARE(TestDb::rows("select SID,thePrice,theCount,theSum,Remark,theBH from UJH_List order by theBH"),
                 (QStringList{QStringLiteral("%1|2.5|1|2.5|红富士|1").arg(s.apple),
                              QStringLiteral("%1|3|4|12||2").arg(s.pear),
                              QStringLiteral("%1|10|1|10|行'备注|3").arg(s.plum)}));
        // One stock row for each goods, holding its quantity and its purchase price as the cost.
        QCOMPARE(TestDb::rows("select SID,theCount,theCB from UKC order by SID"),
                 (QStringList{QStringLiteral("%1|1|2.5").arg(s.apple), QStringLiteral("%1|4|3").arg(s.pear),
                              QStringLiteral("%1|1|10").arg(s.plum)}));
        // The pear's ledger row: 4 in, 0 out, price 3 and WCount 4.
        QCOMPARE(TestDb::rows("select theType,theNum,SID,ICount,OCount,SPrice,WCount from SList where SID=?", {s.pear}),
                 QStringList{QStringLiteral("采购入库|%1|%2|4|0|3|4").arg(num).arg(s.pear)});
        // The plum's record now holds the typed supplier text as its last supplier and 10 as its
        // cost.
        QCOMPARE(TestDb::rows("select MName,theCB from SShop where ID=?", {s.plum}),
                 QStringList{quote + QStringLiteral("|10")});
        // The supplier's payable started at 0 and grows by the unpaid part.
        QCOMPARE(TestDb::rows("select theYF from SUnits where ID=?", {s.supplier}),
                 QStringList{QString::number(24.5 - p)});
        // A payment row and a fund-ledger row are written only when something was paid.
        if (p == 0) {
            QCOMPARE(TestDb::count("UJH_FK"), 0);
            QCOMPARE(TestDb::count("UList"), 0);
        } else {
            QCOMPARE(TestDb::rows("select theNum,theMoney,AName,theFKR,FKDate from UJH_FK"),
                     QStringList{num + "|20|现金|掌柜|2024-03-05"});
            QCOMPARE(TestDb::rows("select theType,theNum,theIn,theOut,MName,UName,IName from UList"),
                     QStringList{"采购入库录入|" + num + "|0|20|现金|掌柜|系统管理员"});
        }
        // Printed once, the supplier's name with its quotes on it.
        QCOMPARE(s.printer.jobs.size(), 1);
        QCOMPARE(s.printer.jobs.first().fileName, QStringLiteral("Print/cg.rf3"));
        QVERIFY(s.printer.jobs.first().texts.join('\n').contains(quote));
        QVERIFY(s.printer.jobs.first().texts.join('\n').contains(QStringLiteral("行'备注")));
        // "连续新增": the window is ready for the next bill, the supplier chosen again.
        QVERIFY(s.w->isVisible());
        QVERIFY(!s.grid()->hasGoods(1));
        // The name box is refilled with the preselected supplier, not the quoted text that was
        // saved.
        QCOMPARE(s.w->Edit1->text(), QStringLiteral("甲公司"));
        QCOMPARE(s.w->Edit2->text(), QStringLiteral("0"));
    }

    void preStoreThenReEdit()
    {
        Scene s;
        s.typeCode(1, QStringLiteral("A001"));
        s.typeCode(2, QStringLiteral("P001"));
        // Ticking CheckBox2 makes the save a pre-store.
        s.w->CheckBox2->setChecked(true);
        QTest::mouseClick(s.w->BitBtn1, Qt::LeftButton);
        QVERIFY(Msg::history().isEmpty());
        const QString num = QStringLiteral("CG240305-0001");
        // The pre-store keeps paid = 2.5 + 3 = 5.5 (the paid box follows the total) but leaves the
        // payable theYF at 0. Its lines are saved, but no stock, ledger, payment or fund rows are
        // written.
        QCOMPARE(TestDb::rows("select theYC,theSJ,theYF from UJH"), QStringList{"是|5.5|0"});
        QCOMPARE(TestDb::count("UJH_List"), 2);
        for (const char *t : {"UKC", "SList", "UJH_FK", "UList"})
            QCOMPARE(TestDb::count(QString::fromLatin1(t)), 0);
        QCOMPARE(TestDb::rows("select theYF from SUnits where ID=?", {s.supplier}), QStringList{"0"});
        // The last supplier is noted at once; the cost waits until the receipt posts.
        QCOMPARE(TestDb::rows("select MName,theCB from SShop where ID=?", {s.apple}), QStringList{"甲公司|0"});
        QVERIFY(s.printer.jobs.isEmpty());
        // The first window is destroyed before the re-edit window is built.
        s.w.reset();

        // Re-opened on another working date, changed and saved final.
        myWorkDate = QStringLiteral("2024-03-09");
        bool refreshed = false;
        TfrmJH_In again;
        // Setting EditNum before show makes the window load that pre-stored bill. onReEditSaved is
        // called once the re-edit has been saved.
        again.EditNum = num;
        again.onReEditSaved = [&refreshed] { refreshed = true; };
        again.show();
        QVERIFY(QTest::qWaitForWindowActive(&again));
        // On re-edit CheckBox1 is hidden and unticked and CheckBox2 is unticked, so the next save
        // is final; the stored paid amount 5.5 comes back.
        QVERIFY(again.CheckBox1->isHidden());
        QVERIFY(!again.CheckBox1->isChecked());
        QCOMPARE(again.Edit1->text(), QStringLiteral("甲公司"));
        QCOMPARE(again.StringGrid1->text(1, 1), QStringLiteral("A001"));
        QCOMPARE(again.StringGrid1->text(2, 1), QStringLiteral("P001"));
        QCOMPARE(again.Edit3->text(), QStringLiteral("5.5"));
        QVERIFY(!again.CheckBox2->isChecked());
        // Pear quantity 2 gives a total of 2.5 + 3 × 2 = 8.5; with 0 paid the whole 8.5 becomes
        // payable.
        enterInCell(again.StringGrid1, 2, 6, QStringLiteral("2"));
        again.Edit3->setText(QStringLiteral("0"));
        QTest::mouseClick(again.BitBtn1, Qt::LeftButton);
        QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));
        QVERIFY(refreshed);
        QVERIFY(!again.isVisible());
        // The bill keeps its number and its first date, while the ledger rows written now carry
        // the new working date.
        QCOMPARE(TestDb::rows("select theNum,theDate,theYC,theHJ,theSJ,theYF from UJH"),
                 QStringList{num + "|2024-03-05|否|8.5|0|8.5"});
        QCOMPARE(TestDb::rows("select SID,theCount,theBH from UJH_List order by theBH"),
                 (QStringList{QStringLiteral("%1|1|1").arg(s.apple), QStringLiteral("%1|2|2").arg(s.pear)}));
        QCOMPARE(TestDb::rows("select SID,theCount from UKC order by SID"),
                 (QStringList{QStringLiteral("%1|1").arg(s.apple), QStringLiteral("%1|2").arg(s.pear)}));
        QCOMPARE(TestDb::rows("select theDate from SList"), (QStringList{"2024-03-09", "2024-03-09"}));
        QCOMPARE(TestDb::rows("select theYF from SUnits where ID=?", {s.supplier}), QStringList{"8.5"});
        // The apple's cost is posted only now, at the final save.
        QCOMPARE(TestDb::rows("select theCB from SShop where ID=?", {s.apple}), QStringList{"2.5"});
        // Only the final save printed; the pre-store did not.
        QCOMPARE(s.printer.jobs.size(), 1);
        // A bill saved final is never re-saved through the window.
        TfrmJH_In third;
        third.EditNum = num;
        third.show();
        // Re-saving a bill that is already final is refused, and nothing more is posted to the
        // ledger.
        QTest::mouseClick(third.BitBtn1, Qt::LeftButton);
        QCOMPARE(Msg::lastText(), QStringLiteral("采购入库单 %1 不是可以修改的预存单据！").arg(num));
        QCOMPARE(TestDb::count("SList"), 2);
    }

    void failureLeavesNothing()
    {
        Scene s;
        s.typeCode(1, QStringLiteral("A001"));
        s.typeCode(2, QStringLiteral("P001"));
        s.w->Edit3->setText(QStringLiteral("1"));
        // The ledger row of the second line fails: everything before it is undone.
        TestDb::failOn("fail", "INSERT", "SList", "disk full", QStringLiteral("NEW.SID=%1").arg(s.pear));
        QTest::mouseClick(s.w->BitBtn1, Qt::LeftButton);
        QVERIFY(Msg::lastText().contains(QStringLiteral("disk full")));
        // All six tables are empty, so every write made before the failure was rolled back.
        for (const char *t : {"UJH", "UJH_List", "UKC", "SList", "UJH_FK", "UList"})
            QCOMPARE(TestDb::count(QString::fromLatin1(t)), 0);
        // Neither the apple's last supplier nor its cost was changed, and the payable stays 0.
        QCOMPARE(TestDb::rows("select MName,theCB from SShop where ID=?", {s.apple}), QStringList{"|0"});
        QCOMPARE(TestDb::rows("select theYF from SUnits where ID=?", {s.supplier}), QStringList{"0"});
        QVERIFY(s.printer.jobs.isEmpty());
        // The window keeps what was keyed, and the same save goes through once mended.
        QVERIFY(s.grid()->hasGoods(2));
        // Once the trigger is dropped, the same click saves. The bill gets the first number, so
        // the failed attempt used none up.
        TestDb::dropTrigger("fail", "SList");
        QTest::mouseClick(s.w->BitBtn1, Qt::LeftButton);
        QCOMPARE(TestDb::rows("select theNum from UJH"), QStringList{"CG240305-0001"});
    }

    void priceHistory()
    {
        Scene s;
        // Without goods on the line, then without a supplier.
        s.grid()->setCurrent(1, 1);
        // The history action first needs goods on the current line, then a supplier; a missing
        // supplier also moves focus to the supplier box.
        s.grid()->historyAction()->trigger();
        QCOMPARE(Msg::lastText(), QStringLiteral("商品 不能为空！ 请在 商品信息 处 按回车 选择 商品！"));
        s.typeCode(1, QStringLiteral("A001"));
        s.w->Lab_Units.clear();
        s.grid()->setCurrent(1, 1);
        s.grid()->historyAction()->trigger();
        QCOMPARE(Msg::lastText(), QStringLiteral("供应商 不能为空！ 请在 供应商 处 按回车 选择 供应商！"));
        QCOMPARE(QApplication::focusWidget(), s.w->Edit1);
        // The supplier id is restored directly, without a lookup.
        s.w->Lab_Units = QString::number(s.supplier);

        // Two earlier receipts, one of them deleted: only the live one is listed.
        for (const char *n : {"CG1", "CG2"}) {
            // Two earlier receipts from this supplier list the apple at 2.2. CG1 is live and CG2
            // is flagged deleted, so only one row may appear.
            insert("insert into UJH(theNum,theDate,myDate,theDel,UID) values(?,'2024-03-01','2024-03-01',?,?)",
                   {n, QString::fromLatin1(n) == "CG1" ? "否" : "是", s.supplier});
            insert("insert into UJH_List(theNum,SID,thePrice,theCount,theSum,theBH) values(?,?,2.2,1,2.2,1)",
                   {n, s.apple});
        }
        // Starting at -1 makes the check fail if the dialog never opened; both values are read
        // after the handler has closed it.
        int rows = -1;
        QString caption;
        onNextModal([&rows, &caption](QWidget *w) {
            auto *d = qobject_cast<TfrmLSDJ *>(w);
            rows = d->grid()->result()->rowCount();
            caption = d->windowTitle();
            d->reject();
        });
        s.grid()->setCurrent(1, 1);
        s.grid()->historyAction()->trigger();
        QCOMPARE(rows, 1);
        QCOMPARE(caption, QStringLiteral("A001 苹果 历史单价"));
    }
};

QTEST_MAIN(TstPurchaseEntry)
#include "tst_purchase_entry.moc"
