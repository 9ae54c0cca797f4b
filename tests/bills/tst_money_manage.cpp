// Payment and receipt bill management (付款管理, 收款管理): what is listed at the first search,
// the filters, the count and total, the pop-up items, and deletion with its reversal.
#include "bill_fixture.h"
#include "bills/entry/money_bill_service.h"
#include "bills/manage/tfrm_bill_m.h"
#include "support/test_db.h"
#include "ui/result_grid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace BillFixture;

namespace {

// Returns today's date minus the given days as yyyy-MM-dd, so bills sit relative to the real
// clock: daysAgo(1) and daysAgo(3) fall inside the last month, daysAgo(90) falls outside it.
QString daysAgo(int days)
{
    return QDate::currentDate().addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
}

// Saves through MoneyBillService with a fixed handler, 现金 as the method and an empty remark; an
// empty bill number ends the whole run with qFatal, since every later check needs the bill to
// exist.
QString save(MoneyBillService::Kind kind, qint64 unit, const QString &amount, const QString &date)
{
    const QString num = MoneyBillService::save(kind, {unit, QStringLiteral("单位"), date, QStringLiteral("店小二"), amount,
                                                      QStringLiteral("现金"), QString()});
    if (num.isEmpty())
        qFatal("money bill not saved");
    return num;
}

// Reads one field from every result row in display order, so comparing the list checks both the
// rows and their sort.
QStringList column(const ResultGrid *g, const QString &field)
{
    QStringList out;
    for (int r = 0; r < g->result()->rowCount(); ++r)
        out << g->result()->text(r, field);
    return out;
}

// Flattens the menu to its action texts, writing each separator as "-", so the whole pop-up layout
// is compared in one QCOMPARE.
QStringList menuTexts(const QMenu *m)
{
    QStringList out;
    for (const QAction *a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

class TstMoneyManage : public QObject
{
    Q_OBJECT

private slots:
    // Every message box is answered Yes, so the delete confirmation goes ahead; clearing the
    // history makes Msg::lastText report only this test's messages.
    void init()
    {
        Msg::answerWith(QMessageBox::Yes);
        Msg::clearHistory();
    }
    // Clears the canned answer so it does not carry over to other test objects.
    void cleanup() { Msg::setResponder({}); }

    // Searched at once: every live payment bill whatever its date (the date box starts
    // unticked), but only the last month's receipt bills; newest first.
    void firstSearch_data()
    {
        QTest::addColumn<bool>("payment");
        QTest::newRow("payments") << true;
        QTest::newRow("receipts") << false;
    }
    void firstSearch()
    {
        QFETCH(bool, payment);
        TestDb db;
        const MoneyBillService::Kind kind = payment ? MoneyBillService::Payment : MoneyBillService::Receipt;
        const qint64 unit = addUnit(QStringLiteral("甲公司"), QStringLiteral("两者皆是"));
        // Four bills: 100 ninety days back, -2.5 three days back, and 7 and 1000 yesterday. The
        // 1000 bill is then flagged deleted straight in its table (UFK for payments, USK for
        // receipts), so it must stay out of the list, the count and the total.
        save(kind, unit, QStringLiteral("100"), daysAgo(90));
        save(kind, unit, QStringLiteral("-2.5"), daysAgo(3));
        save(kind, unit, QStringLiteral("7"), daysAgo(1));
        const QString deleted = save(kind, unit, QStringLiteral("1000"), daysAgo(1));
        Sql::exec(QStringLiteral("update %1 set theDel='是' where theNum=?").arg(payment ? "UFK" : "USK"), {deleted});

        std::unique_ptr<TfrmBillManage> w;
        if (payment)
            w = std::make_unique<TfrmFK_M1>();
        else
            w = std::make_unique<TfrmSK_M1>();
        const QString word = payment ? QStringLiteral("付款") : QStringLiteral("收款");
        QCOMPARE(w->windowTitle(), word + QStringLiteral("管理"));
        // The management window must not create the DBGrid2 and DBGrid5 members.
        QVERIFY(!w->DBGrid2 && !w->DBGrid5);
        // The date filter starts ticked only for receipts, which is why the 90-day-old receipt is
        // missing below.
        QCOMPARE(w->filterBox(word + QStringLiteral("日期"))->isChecked(), !payment);
        w->queryButton()->click();
        // Newest first: 7 (yesterday), -2.5 (three days), 100 (ninety days). Payments: 3 rows
        // totalling 7 - 2.5 + 100 = 104.5. Receipts: 2 rows totalling 4.5.
        QCOMPARE(column(w->grid(), word + QStringLiteral("金额")),
                 (payment ? QStringList{"7", "-2.5", "100"} : QStringList{"7", "-2.5"}));
        // The labels can be filled after the click returns, so the test polls until totalsPending
        // clears before reading them.
        QTRY_VERIFY(!w->totalsPending());
        QCOMPARE(w->Label1->text(), word + (payment ? QStringLiteral("数量：3") : QStringLiteral("数量：2")));
        QCOMPARE(w->Label2->text(), word + (payment ? QStringLiteral("合计：104.5") : QStringLiteral("合计：4.5")));
        // The last field is the bill's own id; it stays in the result but its column is hidden.
        QCOMPARE(w->grid()->result()->fields(),
                 (QStringList{word + "日期", "单号", payment ? "供应商" : "客户名称", word + "金额", word + "方式",
                              "经手人", "录入人", "备注", "UID", payment ? "FKID" : "SKID"}));
        QVERIFY(w->grid()->isColumnHiddenOf(payment ? QStringLiteral("FKID") : QStringLiteral("SKID")));
        QCOMPARE(menuTexts(w->popupMenu()),
                 (QStringList{payment ? "打印付款单 &P" : "打印收款单 &P", "-", "删除 &D", "-", "Excel &E"}));
    }

    // The unit filter matches the name or the pinyin initials; nothing found leaves the
    // total empty.
    void unitFilter()
    {
        TestDb db;
        const qint64 a = addUnit(QStringLiteral("甲公司"), QStringLiteral("供应商"));
        const qint64 b = addUnit(QStringLiteral("乙公司"), QStringLiteral("供应商"));
        // Only the second unit gets pinyin initials; the upper-case "YG" still finds it, so the
        // initials match ignores case and needs only part of them.
        Sql::exec(QStringLiteral("update SUnits set thePY='ygs' where ID=?"), {b});
        save(MoneyBillService::Payment, a, QStringLiteral("10"), daysAgo(1));
        save(MoneyBillService::Payment, b, QStringLiteral("20"), daysAgo(1));
        TfrmFK_M1 w;
        // filterInput returns a plain widget; the checked cast makes a wrong widget type fail the
        // test instead of crashing it.
        auto *name = qobject_cast<QLineEdit *>(w.filterInput(QStringLiteral("单位名称")));
        QVERIFY(name);
        name->setText(QStringLiteral("YG"));
        w.queryButton()->click();
        QCOMPARE(column(w.grid(), QStringLiteral("供应商")), QStringList{"乙公司"});
        name->setText(QStringLiteral("甲"));
        w.queryButton()->click();
        QCOMPARE(column(w.grid(), QStringLiteral("供应商")), QStringList{"甲公司"});
        // No unit matches: the count reads 0 and the total label ends bare, with no number after
        // it.
        name->setText(QStringLiteral("丙"));
        w.queryButton()->click();
        QTRY_VERIFY(!w.totalsPending());
        QCOMPARE(w.Label1->text(), QStringLiteral("付款数量：0"));
        QCOMPARE(w.Label2->text(), QStringLiteral("付款合计："));
    }

    // A payment to a supplier and its deletion from the list: the balance and the fund flow
    // come back, the bill is flagged and leaves the list at the refresh.
    void deletePayment()
    {
        TestDb db;
        signIn();
        const qint64 supplier = addUnit(QStringLiteral("甲公司"), QStringLiteral("供应商"));
        // The payable starts at 300; saving the 120.5 payment lowers it to 300 - 120.5 = 179.5.
        Sql::exec(QStringLiteral("update SUnits set theYF=300 where ID=?"), {supplier});
        const QString num = save(MoneyBillService::Payment, supplier, QStringLiteral("120.5"), daysAgo(1));
        QCOMPARE(Sql::scalar(QStringLiteral("select theYF from SUnits where ID=?"), {supplier}).toDouble(), 179.5);

        TfrmFK_M1 w;
        w.queryButton()->click();
        // The query leaves the only bill current, so the delete acts on it.
        QCOMPARE(w.currentNumber(), num);
        w.deleteAction()->trigger();
        QCOMPARE(Msg::lastText(), QStringLiteral("确认要删除吗？该删除将不可恢复！"));
        // After the delete the payable is back to 300.
        QCOMPARE(Sql::scalar(QStringLiteral("select theYF from SUnits where ID=?"), {supplier}).toDouble(), 300.0);
        // The fund ledger keeps the entry row (120.5 out) and adds a reversing row (120.5 in)
        // under the same bill number, with the same method and handler.
        QCOMPARE(TestDb::rows(QStringLiteral("select theType,theNum,theIn,theOut,MName,UName from UList order by ID")),
                 (QStringList{QStringLiteral("付款单录入|%1|0|120.5|现金|店小二").arg(num),
                              QStringLiteral("付款单删除|%1|120.5|0|现金|店小二").arg(num)}));
        // The bill row stays in UFK, only flagged deleted.
        QCOMPARE(TestDb::rows(QStringLiteral("select theDel from UFK")), QStringList{"是"});
        // The list refreshes after the delete, so the flagged bill is gone and the count falls to
        // 0.
        QCOMPARE(w.grid()->result()->rowCount(), 0);
        QTRY_VERIFY(!w.totalsPending());
        QCOMPARE(w.Label1->text(), QStringLiteral("付款数量：0"));
    }
};

QTEST_MAIN(TstMoneyManage)
#include "tst_money_manage.moc"
