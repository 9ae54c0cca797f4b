// Payment and receipt bills: the window as a user drives it (unit by pinyin/name, amount,
// save, print, keep adding), the checks and their order, signed amounts, and the window
// opened from a balance list with the whole balance preset.
#include "bill_fixture.h"
#include "bills/entry/money_bill_service.h"
#include "bills/entry/tfrm_find_units.h"
#include "bills/entry/tfrm_fk_in.h"
#include "bills/entry/tfrm_sk_in.h"
#include "support/test_db.h"
#include "ui/result_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace BillFixture;

class TstMoneyBills : public QObject
{
    Q_OBJECT

    static void showActive(QWidget *w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        // Waits until the window is active so that key clicks and focus checks reach it.
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    void init()
    {
        // Every message box is answered Ok and the history is cleared before each test, so the
        // counts start from zero.
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
    }
    // Drops the canned answer so that it cannot carry over into the next test.
    void cleanup() { Msg::setResponder({}); }

    void paymentKeyedAndSaved()
    {
        TestDb db;
        signIn();
        RecordingTarget printer;
        const qint64 supplier = addUnit(QStringLiteral("甲公司"), QStringLiteral("供应商"));
        addUnit(QStringLiteral("甲客户"), QStringLiteral("客户"));
        // Only the supplier gets a payable of 300 and the initials "jgs".
        Sql::exec(QStringLiteral("update SUnits set theYF=300, thePY='jgs' where ID=?"), {supplier});

        TfrmFK_In w;
        showActive(&w);
        QCOMPARE(w.windowTitle(), QStringLiteral("付款单"));
        QCOMPARE(w.Edit2->text(), QStringLiteral("0"));
        QCOMPARE(w.DBLookupComboBox1->currentText(), QStringLiteral("现金"));
        QCOMPARE(w.DBLookupComboBox2->currentText(), QStringLiteral("店小二"));
        // The window opens on 2024-03-05, the same date later stored as theDate and used in the
        // bill number.
        QCOMPARE(w.DateTimePicker1->date(), QDate(2024, 3, 5));
        QVERIFY(w.CheckBox1->isChecked());

        // Pinyin initials find the one supplier (the customer "甲客户" is not offered): no
        // dialog, the amount box takes the focus.
        w.Edit1->setFocus();
        QTest::keyClicks(w.Edit1, QStringLiteral("jg"));
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        QCOMPARE(w.Edit1->text(), QStringLiteral("甲公司"));
        QCOMPARE(w.Lab_Units, QString::number(supplier));
        QCOMPARE(w.focusWidget(), w.Edit2);

        // Typing: digits, "-" and "." only, at most 10 characters.
        w.Edit2->clear();
        // Letters are dropped as they are typed: "12a0.5x" becomes "120.5".
        QTest::keyClicks(w.Edit2, QStringLiteral("12a0.5x"));
        QCOMPARE(w.Edit2->text(), QStringLiteral("120.5"));
        w.Edit3->setText(QStringLiteral("三月货款 'A'"));
        // The picker's date is stored in myDate, while theDate and the number FK240305-0001 keep
        // 2024-03-05.
        w.DateTimePicker1->setDate(QDate(2024, 3, 1));
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);

        // No message box means no check refused the save.
        QCOMPARE(Msg::history().size(), 0);
        // theDX holds 120.5 written in Chinese capitals, and the quoted remark is stored exactly
        // as typed.
        QCOMPARE(TestDb::rows(QStringLiteral("select theDate,theNum,UID,theDel,theFK,AName,UName,IName,Remark,theDX,"
                                             "myDate,MName from UFK")),
                 QStringList{QStringLiteral("2024-03-05|FK240305-0001|%1|否|120.5|现金|店小二|系统管理员|三月货款 'A'|"
                                            "壹佰贰拾元伍角|2024-03-01|甲公司")
                                 .arg(supplier)});
        // Worked number: the payable 300 drops by 120.5 to 179.5.
        QCOMPARE(Sql::scalar(QStringLiteral("select theYF from SUnits where ID=?"), {supplier}).toDouble(), 179.5);
        // A payment is posted to the flow as money out: theIn 0 and theOut 120.5.
        QCOMPARE(TestDb::rows(QStringLiteral("select theDate,theType,theNum,theIn,theOut,MName,UName,IName from UList")),
                 QStringList{QStringLiteral("2024-03-05|付款单录入|FK240305-0001|0|120.5|现金|店小二|系统管理员")});
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs.first().fileName, QStringLiteral("Print/fk.rf3"));
        QVERIFY(printer.jobs.first().texts.join(QLatin1Char('|')).contains(QStringLiteral("FK240305-0001")));
        // "连续新增": the window is ready for the next bill.
        QVERIFY(w.isVisible());
        QCOMPARE(w.Edit1->text(), QString());
        QCOMPARE(w.Lab_Units, QString());
        QCOMPARE(w.Edit2->text(), QStringLiteral("0"));
    }

    void checks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("unit");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        // The kind is stored as an int because a data column needs a type QTest can hold.
        const int fk = MoneyBillService::Payment, sk = MoneyBillService::Receipt;
        const QString cash = QStringLiteral("现金"), staff = QStringLiteral("店小二");
        // All fields are empty here, yet only the missing unit is reported, so the unit is checked
        // first.
        QTest::newRow("no supplier") << fk << false << "0" << "" << ""
                                     << "供应商 不能为空！ 请在 供应商 处 按回车 选择 供应商！" << "unit";
        QTest::newRow("no customer") << sk << false << "5" << cash << staff
                                     << "客户名称 不能为空！ 请在 客户名称 处 按回车 选择 客户名称！" << "unit";
        QTest::newRow("zero") << fk << true << "0" << cash << staff << "付款金额 不能等于零！" << "amount";
        // A lone "-" and ".-" count as zero rather than as invalid numbers.
        QTest::newRow("lone minus") << fk << true << "-" << cash << staff << "付款金额 不能等于零！" << "amount";
        QTest::newRow("point minus") << sk << true << ".-" << cash << staff << "收款金额 不能等于零！" << "amount";
        // 0.00001 rounds to zero at four decimals and is refused as zero.
        QTest::newRow("below four decimals") << sk << true << "0.00001" << cash << staff << "收款金额 不能等于零！"
                                             << "amount";
        // The method is empty too, yet the invalid amount is reported, so the amount is checked
        // before the method.
        QTest::newRow("not a number, before the method") << fk << true << "1-2" << "" << staff
                                                         << "付款金额 “1-2” 不是有效的数字，请重新录入 付款金额！"
                                                         << "amount";
        // The handler is empty as well, yet the method is reported, so the method comes before the
        // handler.
        QTest::newRow("no method") << sk << true << "5" << "" << "" << "请选择 收款方式！" << "method";
        QTest::newRow("no handler") << fk << true << "5" << cash << "" << "请选择 经手人！" << "handler";
    }
    void checks()
    {
        QFETCH(int, kind);
        QFETCH(bool, unit);
        QFETCH(QString, amount);
        QFETCH(QString, method);
        QFETCH(QString, handler);
        QFETCH(QString, message);
        QFETCH(QString, field);
        TestDb db;
        MoneyBill b;
        // A unit of both types is valid for payments and for receipts alike.
        b.unitId = unit ? addUnit(QStringLiteral("甲"), QStringLiteral("两者皆是")) : 0;
        b.billDate = QStringLiteral("2024-03-05");
        b.amount = amount;
        b.method = method;
        b.handler = handler;
        EntryCheck refusal;
        QCOMPARE(MoneyBillService::save(MoneyBillService::Kind(kind), b, &refusal), QString());
        QCOMPARE(refusal.message, message);
        QCOMPARE(refusal.field, field);
        // A refused save writes no bill and no flow row.
        QCOMPARE(TestDb::count(QStringLiteral("UFK")) + TestDb::count(QStringLiteral("USK")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("UList")), 0);
    }

    // A negative amount is kept with its sign: a negative payment raises the payable, a
    // negative receipt the receivable; the capitals read the absolute value.
    void signedAmounts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("bill");
        QTest::addColumn<double>("yf");
        QTest::addColumn<double>("ys");
        QTest::addColumn<QString>("flow");
        // Worked number: the payable 100 minus -50 gives 150, the receivable stays at 100, and the
        // capitals read 50.
        QTest::newRow("payment -50") << int(MoneyBillService::Payment) << "-50" << "FK240305-0001|-50|伍拾元整"
                                     << 150.0 << 100.0 << "付款单录入|0|-50";
        // A receipt of 0.1 lowers the receivable from 100 to 99.9 and is posted as money in.
        QTest::newRow("receipt 0.1") << int(MoneyBillService::Receipt) << "0.1" << "SK240305-0001|0.1|壹角"
                                     << 100.0 << 99.9 << "收款单录入|0.1|0";
        // -0.12345 is stored as -0.1235 at four decimals and raises the receivable to 100.1235,
        // while the capitals stop at 壹角贰分.
        QTest::newRow("receipt -0.12345") << int(MoneyBillService::Receipt) << "-0.12345"
                                          << "SK240305-0001|-0.1235|壹角贰分" << 100.0 << 100.1235
                                          << "收款单录入|-0.1235|0";
    }
    void signedAmounts()
    {
        QFETCH(int, kind);
        QFETCH(QString, amount);
        QFETCH(QString, bill);
        QFETCH(double, yf);
        QFETCH(double, ys);
        QFETCH(QString, flow);
        TestDb db;
        const qint64 unit = addUnit(QStringLiteral("甲"), QStringLiteral("两者皆是"));
        Sql::exec(QStringLiteral("update SUnits set theYF=100, theYS=100 where ID=?"), {unit});
        MoneyBill b{unit, QStringLiteral("甲"), QStringLiteral("2024-03-05"), QStringLiteral("掌柜"), amount,
                    QStringLiteral("现金"), QString()};
        const bool payment = kind == MoneyBillService::Payment;
        // Saved without a refusal pointer; a refusal here would show only as an empty number.
        const QString num = MoneyBillService::save(MoneyBillService::Kind(kind), b);
        QVERIFY(!num.isEmpty());
        QCOMPARE(TestDb::rows(payment ? QStringLiteral("select theNum,theFK,theDX from UFK")
                                      : QStringLiteral("select theNum,theSK,theDX from USK")),
                 QStringList{bill});
        QCOMPARE(Sql::scalar(QStringLiteral("select theYF from SUnits where ID=?"), {unit}).toDouble(), yf);
        QCOMPARE(Sql::scalar(QStringLiteral("select theYS from SUnits where ID=?"), {unit}).toDouble(), ys);
        QCOMPARE(TestDb::rows(QStringLiteral("select theType,theIn,theOut from UList")), QStringList{flow});
    }

    // Opened from the receivables list: the unit and its whole balance preset (never cut
    // to the 10 characters typing allows), focus on the amount, no "连续新增"; the save
    // prints, closes the window and asks the list to search again.
    void openedFromBalanceList()
    {
        TestDb db;
        signIn();
        RecordingTarget printer;
        const qint64 customer = addUnit(QStringLiteral("乙客户"), QStringLiteral("客户"));
        // At 13 characters, this balance is longer than the 10 that typing allows in the amount
        // box.
        Sql::exec(QStringLiteral("update SUnits set theYS=12345678.1234 where ID=?"), {customer});

        TfrmSK_In w;
        QCOMPARE(w.windowTitle(), QStringLiteral("收款单"));
        // openFor is called before the window is shown; it presets the unit, the amount and
        // CallFrom "ys".
        w.openFor(customer, QStringLiteral("乙客户"), QStringLiteral("12345678.1234"));
        // The spy counts the signal that asks the balance list to search again.
        QSignalSpy refresh(&w, &TfrmMoneyEntry::savedForList);
        showActive(&w);
        QCOMPARE(w.CallFrom, QStringLiteral("ys"));
        QCOMPARE(w.Edit2->text(), QStringLiteral("12345678.1234"));
        QCOMPARE(w.focusWidget(), w.Edit2);
        QVERIFY(!w.CheckBox1->isVisible());
        QVERIFY(!w.CheckBox1->isChecked());
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QCOMPARE(Msg::history().size(), 0);
        // Receiving the whole balance brings the receivable to exactly 0.
        QCOMPARE(Sql::scalar(QStringLiteral("select theYS from SUnits where ID=?"), {customer}).toDouble(), 0.0);
        QCOMPARE(TestDb::rows(QStringLiteral("select theSK from USK")), QStringList{QStringLiteral("12345678.1234")});
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs.first().fileName, QStringLiteral("Print/sk.rf3"));
        QVERIFY(!w.isVisible());
        QCOMPARE(refresh.count(), 1);
    }

    // A refusal is shown and focuses its field; several matching units open the lookup.
    void refusalFocusAndLookup()
    {
        TestDb db;
        signIn();
        addUnit(QStringLiteral("甲客户"), QStringLiteral("客户"));
        addUnit(QStringLiteral("甲二客户"), QStringLiteral("客户"));
        TfrmSK_In w;
        showActive(&w);
        // Saving an empty window reports the missing customer first and puts the focus in the unit
        // box.
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QCOMPARE(Msg::lastText(), QStringLiteral("客户名称 不能为空！ 请在 客户名称 处 按回车 选择 客户名称！"));
        QCOMPARE(w.focusWidget(), w.Edit1);

        QString title;
        // The handler runs once the lookup dialog opens; Down then Return picks the second row,
        // 甲客户.
        onNextModal([&title](QWidget *d) {
            title = d->windowTitle();
            auto *f = qobject_cast<TfrmFindUnits *>(d);
            QVERIFY(f);
            QCOMPARE(f->rowCount(), 2);
            QTest::keyClick(f->grid(), Qt::Key_Down);
            QTest::keyClick(f->grid(), Qt::Key_Return);
        });
        // "甲" matches both customers, so Return opens the lookup instead of filling the unit at
        // once.
        w.Edit1->setText(QStringLiteral("甲"));
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        QCOMPARE(title, QStringLiteral("往来单位查找 上下键选择 回车键确认"));
        QCOMPARE(w.Edit1->text(), QStringLiteral("甲客户"));
        QCOMPARE(w.focusWidget(), w.Edit2);
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        // The amount is still 0, so this save is refused and the focus goes back to the amount
        // box.
        QCOMPARE(Msg::lastText(), QStringLiteral("收款金额 不能等于零！"));
        QCOMPARE(w.focusWidget(), w.Edit2);
        QCOMPARE(TestDb::count(QStringLiteral("USK")), 0);
    }
};

QTEST_MAIN(TstMoneyBills)
#include "tst_money_bills.moc"
