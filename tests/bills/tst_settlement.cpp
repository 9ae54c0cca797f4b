// Settlement of one bill's open amount: each of the four kinds with its postings, parts
// that add up to exactly the open amount, refusals against the amount read again at save,
// deleted and pre-stored bills, and the dialog opened as a management list opens it.
#include "bill_fixture.h"
#include "bills/entry/settlement_service.h"
#include "bills/entry/tfrm_settle.h"
#include "bills/manage/tfrm_bill_m.h"
#include "ui/result_grid.h"
#include "support/test_db.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace BillFixture;

namespace {

using Kind = SettlementService::Kind;

// Creates one posted bill header per kind, with its own unit holding 100 payable and 100
// receivable, and settles it either by calling SettlementService::settle directly or through the
// TfrmSettle dialog. The checks cover the settlement row, the header's open amount and theSJ, the
// unit's balances and the UList flow row. kRows is indexed by Kind and names each kind's header
// table, open-amount column, settlement table, and person and date columns. Every refusal case
// must leave all these tables unchanged. The dialog tests register onNextModal first, so they can
// act inside the modal dialog before settleBill or the menu action returns. init answers every
// message box with Ok and clears the history; cleanup removes the responder.
struct KindRow
{
    // open is the header's open-amount column, theYF or theYS, which settlements reduce.
    const char *header, *open, *table, *person, *date;
};
const KindRow kRows[] = {{"UJH", "theYF", "UJH_FK", "theFKR", "FKDate"},
                         {"UCG_O", "theYS", "UCG_O_SK", "theSKR", "SKDate"},
                         {"UXS", "theYS", "UXS_SK", "theSKR", "SKDate"},
                         {"UXS_O", "theYF", "UXS_O_FK", "theFKR", "FKDate"}};

// A posted header of `kind` with `open` left to settle; the unit holds 100 payable and
// 100 receivable.
qint64 addBill(Kind kind, const QString &num, double open, qint64 *unit = nullptr,
               const QString &del = QStringLiteral("否"), const QString &yc = QStringLiteral("否"))
{
    const KindRow &r = kRows[kind];
    // Each bill gets its own unit named after its number. In refusals this leaves a single SUnits
    // row to compare.
    const qint64 u = addUnit(QStringLiteral("单位") + num, QStringLiteral("两者皆是"));
    // Balances start at 100 so each settlement shows as an offset: 96 or 104 after a part of 4.
    Sql::exec(QStringLiteral("update SUnits set theYF=100, theYS=100 where ID=?"), {u});
    if (unit)
        *unit = u;
    // Only these two kinds have theYC headers, matching the kinds whose rows add a yc value.
    const bool hasYC = kind == SettlementService::PurchasePayment || kind == SettlementService::SalesReceipt;
    // theHJ is open + 1 and theSJ is 1, so theHJ = theSJ + open holds from the start; with open 10
    // the header holds theHJ 11, theSJ 1 and open 10. The inserted id that insert() returns is the
    // bill id used by settle.
    return insert(QStringLiteral("insert into %1(theNum,theDate,myDate,theDel,UID,theHJ,theSJ,%2%3) "
                                 "values(?,'2024-03-01','2024-03-01',?,?,?,1,?%4)")
                      .arg(QLatin1String(r.header), QLatin1String(r.open),
                           hasYC ? QStringLiteral(",theYC") : QString(), hasYC ? QStringLiteral(",?") : QString()),
                  hasYC ? QVariantList{num, del, u, open + 1, open, yc} : QVariantList{num, del, u, open + 1, open});
}

// Every settlement is made in cash by the same person, dated 2024-03-04, with the same remark;
// tests override method and person where needed.
SettlementService::Input input(qint64 billId, const QString &amount)
{
    return {billId, amount, QStringLiteral("现金"), QStringLiteral("掌柜"), QStringLiteral("2024-03-04"),
            QStringLiteral("第一次")};
}

} // namespace

class TstSettlement : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
    }
    void cleanup() { Msg::setResponder({}); }

    void eachKindPosts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("yf");
        QTest::addColumn<double>("ys");
        QTest::addColumn<QString>("flow");
        QTest::newRow("purchase receipt paid") << int(SettlementService::PurchasePayment) << 96.0 << 100.0
                                               << "采购入库付款|B1|0|4|现金|掌柜|系统管理员";
        QTest::newRow("purchase return refunded") << int(SettlementService::PurchaseReturnReceipt) << 104.0 << 100.0
                                                  << "采购退货收款|B1|4|0|现金|掌柜|系统管理员";
        QTest::newRow("sales issue received") << int(SettlementService::SalesReceipt) << 100.0 << 96.0
                                              << "销售出库收款|B1|4|0|现金|掌柜|系统管理员";
        QTest::newRow("sales return paid back") << int(SettlementService::SalesReturnPayment) << 100.0 << 104.0
                                                << "销售退货付款|B1|0|4|现金|掌柜|系统管理员";
    }
    // Settling 4 against an open 10 leaves 6 open and raises theSJ from 1 to 5. Payments lower the
    // unit's theYF or theYS and receipts raise them, depending on the kind. The flow row puts the
    // 4 in theOut for payments and in theIn for receipts.
    void eachKindPosts()
    {
        QFETCH(int, kind);
        QFETCH(double, yf);
        QFETCH(double, ys);
        QFETCH(QString, flow);
        TestDb db;
        const Kind k = Kind(kind);
        const KindRow &r = kRows[k];
        qint64 unit = 0;
        const qint64 id = addBill(k, QStringLiteral("B1"), 10, &unit);
        EntryCheck refusal;
        QVERIFY(SettlementService::settle(k, input(id, QStringLiteral("4")), &refusal));
        QCOMPARE(refusal.message, QString());
        QCOMPARE(TestDb::rows(QStringLiteral("select theNum,theMoney,AName,%1,%2,Remark from %3")
                                  .arg(QLatin1String(r.person), QLatin1String(r.date), QLatin1String(r.table))),
                 QStringList{QStringLiteral("B1|4|现金|掌柜|2024-03-04|第一次")});
        QCOMPARE(TestDb::rows(QStringLiteral("select %1,theSJ from %2").arg(QLatin1String(r.open), QLatin1String(r.header))),
                 QStringList{QStringLiteral("6|5")});
        QCOMPARE(TestDb::rows(QStringLiteral("select theYF,theYS from SUnits where ID=?"), {unit}),
                 QStringList{QStringLiteral("%1|%2").arg(yf).arg(ys)});
        QCOMPARE(TestDb::rows(QStringLiteral("select theType,theNum,theIn,theOut,MName,UName,IName from UList")),
                 QStringList{flow});
    }

    // 0.1 + 0.2 settles an open 0.3 exactly; then nothing is open: a cent more is refused
    // and the list's command says the open amount is zero. An amount of 0 still passes.
    void partsUpToExactlyTheOpenAmount()
    {
        // Open 0.3 settled as 0.1 then 0.2 must end at exactly 0, not at a floating remainder,
        // with theSJ 1 + 0.3 = 1.3 and the unit's theYF at 100 − 0.3 = 99.7.
        TestDb db;
        qint64 unit = 0;
        const Kind k = SettlementService::PurchasePayment;
        const qint64 id = addBill(k, QStringLiteral("CG240301-0001"), 0.3, &unit);
        QVERIFY(SettlementService::settle(k, input(id, QStringLiteral("0.1"))));
        QVERIFY(SettlementService::settle(k, input(id, QStringLiteral("0.2"))));
        QCOMPARE(TestDb::rows(QStringLiteral("select theYF,theSJ from UJH")), QStringList{QStringLiteral("0|1.3")});
        QCOMPARE(Sql::scalar(QStringLiteral("select theYF from SUnits where ID=?"), {unit}).toDouble(), 99.7);

        EntryCheck refusal;
        // Once nothing is open, even 0.01 is refused, and the refusal names "amount" as the field
        // to correct.
        QVERIFY(!SettlementService::settle(k, input(id, QStringLiteral("0.01")), &refusal));
        QCOMPARE(refusal.message, QStringLiteral("付款金额 大于 应付金额，请重新录入！"));
        QCOMPARE(refusal.field, QStringLiteral("amount"));
        SettlementService::Bill bill;
        // canSettle reports the zero open amount by bill number. This is the same message the
        // list's command shows before it opens any dialog.
        QCOMPARE(SettlementService::canSettle(k, id, &bill).message,
                 QStringLiteral("单号 CG240301-0001 应付金额 为零，不能付款！"));
        // A zero amount is accepted and writes a third settlement row and a 0|0 flow row.
        QVERIFY(SettlementService::settle(k, input(id, QStringLiteral("0"))));
        QCOMPARE(TestDb::count(QStringLiteral("UJH_FK")), 3);
        QCOMPARE(TestDb::rows(QStringLiteral("select theIn,theOut from UList order by ID")),
                 (QStringList{QStringLiteral("0|0.1"), QStringLiteral("0|0.2"), QStringLiteral("0|0")}));
    }

    void refusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("del");
        QTest::addColumn<QString>("yc");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("message");
        const int jh = SettlementService::PurchasePayment, xs = SettlementService::SalesReceipt,
                  ct = SettlementService::PurchaseReturnReceipt, xt = SettlementService::SalesReturnPayment;
        const QString no = QStringLiteral("否"), yes = QStringLiteral("是");
        QTest::newRow("a cent over") << jh << no << no << "10.01" << "现金" << "掌柜"
                                     << "付款金额 大于 应付金额，请重新录入！";
        // Only 0.0001 over the open 10 is still refused, so the comparison does not round to
        // cents.
        QTest::newRow("receiving over") << ct << no << no << "10.0001" << "现金" << "掌柜"
                                        << "收款金额 大于 应收金额，请重新录入！";
        QTest::newRow("empty") << xt << no << no << "" << "" << "" << "付款金额 不能为空，请录入 付款金额！";
        QTest::newRow("not a number") << xs << no << no << "." << "现金" << "掌柜"
                                      << "收款金额 “.” 不是有效的数字，请重新录入 收款金额！";
        // A negative amount has its own message, separate from the "not a number" case.
        QTest::newRow("pasted negative") << jh << no << no << "-1" << "现金" << "掌柜"
                                         << "付款金额 不能小于零，请重新录入！";
        QTest::newRow("no method") << xs << no << no << "1" << "" << "掌柜" << "请选择 收款方式！";
        QTest::newRow("no person") << jh << no << no << "1" << "现金" << "" << "请选择 付款人！";
        QTest::newRow("deleted") << xt << yes << no << "1" << "现金" << "掌柜" << "单号 B1 已删除，不能付款！";
        // A pre-stored bill is refused with wording that follows the kind: pay for purchase
        // receipts, receive for sales issues.
        QTest::newRow("pre-stored receipt") << jh << no << yes << "1" << "现金" << "掌柜"
                                            << "单号 B1 是预存单据，不能付款！";
        QTest::newRow("pre-stored sales issue") << xs << no << yes << "1" << "现金" << "掌柜"
                                                << "单号 B1 是预存单据，不能收款！";
    }
    void refusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, del);
        QFETCH(QString, yc);
        QFETCH(QString, amount);
        QFETCH(QString, method);
        QFETCH(QString, person);
        QFETCH(QString, message);
        TestDb db;
        const Kind k = Kind(kind);
        // Every case starts from an open amount of 10, so the checks below can show that no table
        // changed.
        const qint64 id = addBill(k, QStringLiteral("B1"), 10, nullptr, del, yc);
        SettlementService::Input in = input(id, amount);
        in.method = method;
        in.person = person;
        EntryCheck refusal;
        QVERIFY(!SettlementService::settle(k, in, &refusal));
        QCOMPARE(refusal.message, message);
        // A refusal writes nothing: no settlement row and no flow row, the unit balances stay at
        // 100|100, and the open amount stays at 10.
        QCOMPARE(TestDb::count(QLatin1String(kRows[k].table)), 0);
        QCOMPARE(TestDb::count(QStringLiteral("UList")), 0);
        QCOMPARE(TestDb::rows(QStringLiteral("select theYF,theYS from SUnits")), QStringList{QStringLiteral("100|100")});
        QCOMPARE(TestDb::rows(QStringLiteral("select %1 from %2").arg(QLatin1String(kRows[k].open), QLatin1String(kRows[k].header))),
                 QStringList{QStringLiteral("10")});
    }

    // The list's pop-up item: the dialog shows the bill and its open amount (never cut);
    // meanwhile another settlement lowers what is open, and the save checks against that.
    void dialogFromTheList()
    {
        TestDb db;
        signIn();
        const Kind k = SettlementService::SalesReceipt;
        // A large amount with cents checks that the dialog shows the open amount in full.
        const qint64 id = addBill(k, QStringLiteral("XS240301-0001"), 12345678.25);
        bool refreshed = false;
        QString caption, group, amount, person;
        // The handler runs while the dialog is modal: it records what the dialog shows, then
        // settles 10 elsewhere, so the amount in Edit1 is now 10 over the open amount.
        onNextModal([&](QWidget *w) {
            auto *d = qobject_cast<TfrmSettle *>(w);
            QVERIFY(d);
            caption = d->windowTitle();
            group = d->GroupBox1->title();
            amount = d->Edit1->text();
            person = d->DBLookupComboBox2->currentText();
            QCOMPARE(d->DateTimePicker1->date(), QDate(2024, 3, 5));
            QVERIFY(SettlementService::settle(k, input(id, QStringLiteral("10"))));
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
            // Save re-reads the open amount: the refusal message appears and focus returns to
            // Edit1 for correction.
            QCOMPARE(Msg::lastText(), QStringLiteral("收款金额 大于 应收金额，请重新录入！"));
            QCOMPARE(d->focusWidget(), d->Edit1);
            // 12345678.25 − 10 is the new open amount, so this second save is accepted and the
            // dialog closes.
            d->Edit1->setText(QStringLiteral("12345668.25"));
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        // settleBill returns only after the dialog closes; the refresh callback must have run
        // after the successful save.
        TfrmSettle::settleBill(k, id, nullptr, [&refreshed] { refreshed = true; });
        QCOMPARE(caption, QStringLiteral("XS240301-0001 收款"));
        QCOMPARE(group, caption);
        QCOMPARE(amount, QStringLiteral("12345678.25"));
        QCOMPARE(person, QStringLiteral("掌柜"));
        QVERIFY(refreshed);
        QCOMPARE(TestDb::rows(QStringLiteral("select theYS from UXS")), QStringList{QStringLiteral("0")});
        // The first part carries input()'s date; the dialog's part carries the 2024-03-05 shown in
        // its date picker.
        QCOMPARE(TestDb::rows(QStringLiteral("select theMoney,SKDate from UXS_SK order by ID")),
                 (QStringList{QStringLiteral("10|2024-03-04"), QStringLiteral("12345668.25|2024-03-05")}));

        // Nothing open now: the item says so and opens nothing.
        Msg::clearHistory();
        // With nothing open, settleBill shows the zero-amount message and opens no modal dialog.
        TfrmSettle::settleBill(k, id, nullptr, [] {});
        QCOMPARE(Msg::lastText(), QStringLiteral("单号 XS240301-0001 应收金额 为零，不能收款！"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The management list's item settles its current bill and shows the reduced open
    // amount; on an empty list it does nothing.
    void fromTheManagementList()
    {
        TestDb db;
        signIn();
        TfrmJH_M w;
        // The bill-date filter is unticked so the bill dated 2024-03-01 is listed whatever today's
        // date is.
        w.filterBox(QStringLiteral("采购日期"))->setChecked(false);
        QAction *pay = nullptr;
        for (QAction *a : w.popupMenu()->actions())
            if (a->text() == QStringLiteral("付款 &F"))
                pay = a;
        QVERIFY(pay);
        w.queryButton()->click();
        // On an empty list the pay item must show no message and open no dialog.
        pay->trigger();
        QVERIFY(Msg::history().isEmpty());

        addBill(SettlementService::PurchasePayment, QStringLiteral("CG240301-0001"), 10);
        w.queryButton()->click();
        onNextModal([](QWidget *d) {
            auto *s = qobject_cast<TfrmSettle *>(d);
            QVERIFY(s);
            QCOMPARE(s->windowTitle(), QStringLiteral("CG240301-0001 付款"));
            s->Edit1->setText(QStringLiteral("4"));
            QTest::mouseClick(s->BitBtn1, Qt::LeftButton);
        });
        // After paying 4 of 10, the list's current row shows the reduced open amount of 6.
        pay->trigger();
        QCOMPARE(w.grid()->currentText(QStringLiteral("应付金额")), QStringLiteral("6"));
    }
};

QTEST_MAIN(TstSettlement)
#include "tst_settlement.moc"
