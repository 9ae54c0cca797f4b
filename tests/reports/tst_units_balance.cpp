// Receivables and payables lists: which units each side lists, the count and the total,
// the filters, and the pop-up item that starts a receipt or payment for the current unit.
#include "bills/bill_fixture.h"
#include "bills/entry/tfrm_money_entry.h"
#include "reports/tfrm_units_yf.h"
#include "reports/tfrm_units_ys.h"
#include "support/test_db.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace BillFixture;

// Each unit's receivable (theYS) and payable (theYF) are written directly after it is created.
class TstUnitsBalance : public QObject
{
    Q_OBJECT

    struct Units
    {
        qint64 customer, supplier, both, gone, zero;
        Units()
        {
            // Creates the unit, then overwrites its two balances and its deleted flag.
            const auto unit = [](const char *name, const char *type, double ys, double yf, const char *del = "否") {
                const qint64 id = addUnit(QString::fromUtf8(name), QString::fromUtf8(type));
                Sql::exec(QStringLiteral("update SUnits set theYS=?, theYF=?, theDel=? where ID=?"),
                          {ys, yf, QString::fromUtf8(del), id});
                return id;
            };
            customer = unit("甲客户", "客户", 30.5, 0);
            supplier = unit("乙供应商", "供应商", 0, 40);
            both = unit("丙两者", "两者皆是", 5, -7.25);
            // The deleted unit has balances on both sides but must never be listed.
            gone = unit("丁删除", "客户", 100, 100, "是");
            zero = unit("戊客户", "客户", 0, 0);
        }
    };

private slots:
    void init()
    {
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
    }
    // Clears the message responder so no answer carries over to another test.
    void cleanup() { Msg::setResponder({}); }

    void listsAndTotals_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("total");
        // Receivables list the customer and both-kinds units, even at a zero balance: 0 + 5 + 30.5
        // = 35.5. Payables list the supplier and both-kinds units: 40 - 7.25 = 32.75. The names
        // are compared in the order listed, not sorted.
        QTest::newRow("receivables") << true << QString()
                                     << QStringList{"戊客户", "丙两者", "甲客户"} << "应收金额：35.5";
        QTest::newRow("payables") << false << QString() << QStringList{"丙两者", "乙供应商"} << "应付金额：32.75";
        QTest::newRow("name filter") << true << QStringLiteral("甲") << QStringList{"甲客户"} << "应收金额：30.5";
        // With no rows the total label shows only its caption.
        QTest::newRow("nothing matches") << false << QStringLiteral("无此") << QStringList{} << "应付金额：";
    }
    void listsAndTotals()
    {
        QFETCH(bool, receivable);
        QFETCH(QString, filter);
        QFETCH(QStringList, names);
        QFETCH(QString, total);
        TestDb db;
        Units u;
        std::unique_ptr<TfrmUnitsBalance> w;
        if (receivable)
            w.reset(new TfrmUnits_YS);
        else
            w.reset(new TfrmUnits_YF);
        QCOMPARE(w->windowTitle(), receivable ? QStringLiteral("应收查询") : QStringLiteral("应付查询"));
        // The window starts empty until the query button is pressed.
        QCOMPARE(w->grid()->result()->rowCount(), 0);
        if (!filter.isEmpty())
            w->search()->findChildren<QLineEdit *>().first()->setText(filter);
        w->queryButton()->click();
        QStringList listed;
        for (int r = 0; r < w->grid()->result()->rowCount(); ++r)
            listed << w->grid()->result()->text(r, QStringLiteral("单位名称"));
        QCOMPARE(listed, names);
        QTRY_VERIFY(!w->totalsPending());
        QCOMPARE(w->footer()->text(), QStringLiteral("往来单位数量：%1").arg(names.size()));
        QCOMPARE(w->Label2->text(), total);
        QVERIFY(w->grid()->isColumnHiddenOf(QStringLiteral("ID")));
    }

    // The pop-up item on a zero balance does nothing; on a negative payable it opens the
    // payment bill with that amount, and the save searches the list again.
    void popupStartsBill()
    {
        TestDb db;
        signIn();
        RecordingTarget printer;
        Units u;
        TfrmUnits_YF w;
        w.queryButton()->click();
        QCOMPARE(w.entryAction()->text(), QStringLiteral("付款录入"));
        QVERIFY(w.grid()->selectRowWhere(QStringLiteral("ID"), u.both));

        std::unique_ptr<TfrmMoneyEntry> bill(w.createEntry());
        QVERIFY(bill);
        QCOMPARE(bill->windowTitle(), QStringLiteral("付款单"));
        QCOMPARE(bill->Edit1->text(), QStringLiteral("丙两者"));
        QCOMPARE(bill->Lab_Units, QString::number(u.both));
        // The amount is prefilled with the balance, -7.25 here.
        QCOMPARE(bill->Edit2->text(), QStringLiteral("-7.25"));
        QCOMPARE(bill->CallFrom, QStringLiteral("yf"));
        bill->BitBtn1->click();
        QCOMPARE(Msg::history().size(), 0);
        QTRY_VERIFY(!w.totalsPending());
        // Saving searched the list again: the new payment of -7.25 zeroes 丙两者's payable, leaving
        // only 乙供应商's 40.
        QCOMPARE(w.Label2->text(), QStringLiteral("应付金额：40"));
        QCOMPARE(Sql::scalar(QStringLiteral("select theFK from UFK")).toDouble(), -7.25);

        TfrmUnits_YS ys;
        ys.queryButton()->click();
        QCOMPARE(ys.entryAction()->text(), QStringLiteral("收款录入"));
        QVERIFY(ys.grid()->selectRowWhere(QStringLiteral("ID"), u.zero));
        // A zero balance gives no receipt bill.
        QVERIFY(!ys.createEntry());
        QVERIFY(ys.grid()->selectRowWhere(QStringLiteral("ID"), u.customer));
        std::unique_ptr<TfrmMoneyEntry> receipt(ys.createEntry());
        QVERIFY(receipt);
        QCOMPARE(receipt->windowTitle(), QStringLiteral("收款单"));
        QCOMPARE(receipt->Edit2->text(), QStringLiteral("30.5"));
    }
};

QTEST_MAIN(TstUnitsBalance)
#include "tst_units_balance.moc"
