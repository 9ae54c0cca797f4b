// Settlement queries: the rows listed (one per settlement row; deleted and pre-stored
// bills left out), the count and money total, the filters ticked by their inputs, and the
// four kinds on their own tables.
#include "bill_fixture.h"
#include "bills/entry/settlement_service.h"
#include "bills/entry/tfrm_cg_o_skq.h"
#include "bills/entry/tfrm_jh_fkq.h"
#include "bills/entry/tfrm_xs_o_fkq.h"
#include "bills/entry/tfrm_xs_skq.h"
#include "support/test_db.h"
#include "ui/date_range_edit.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace BillFixture;

namespace {

// Builds bills and settlement rows for each of the four settlement kinds directly in a test
// database, then drives the matching query window and checks its grid, footer count and total
// label. kRows is indexed by the SettlementService kind value, and window() maps the same values,
// so the order of kRows must follow those kinds. eachKind runs once per kind to show that deleted,
// old and pre-stored bills drop out. filters uses only the purchase-payment window to check how
// the search panel's check boxes switch conditions on and off. init makes every message box answer
// Ok and clears the message history; cleanup removes that responder.
struct KindRow
{
    // Table and column names that arg() splices into the SQL text: the bill header table, the
    // settlement table, and that table's person and date columns.
    const char *header, *table, *person, *date;
    // Only headers with this flag get a theYC value; eachKind adds its pre-stored bill only for
    // these kinds.
    bool hasYC;
};
const KindRow kRows[] = {{"UJH", "UJH_FK", "theFKR", "FKDate", true},
                         {"UCG_O", "UCG_O_SK", "theSKR", "SKDate", false},
                         {"UXS", "UXS_SK", "theSKR", "SKDate", true},
                         {"UXS_O", "UXS_O_FK", "theFKR", "FKDate", false}};

// Dates are relative to today so the default date filters select the same rows whenever the test
// runs; for example, daysAgo(60) falls outside the last month.
QString daysAgo(int days)
{
    return QDate::currentDate().addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
}

// theDate and myDate both receive myDate. del and yc default to "否", which is a live,
// non-pre-stored bill; "是" marks deleted or pre-stored.
void addBill(int kind, qint64 unit, const QString &num, const QString &myDate, const char *del = "否",
             const char *yc = "否")
{
    const KindRow &r = kRows[kind];
    // Two branches because headers without hasYC have no theYC column to insert into.
    if (r.hasYC)
        insert(QStringLiteral("insert into %1(theNum,theDate,myDate,theDel,UID,WName,UName,IName,theYC) "
                              "values(?,?,?,?,?,'商品仓库','店小二','系统管理员',?)")
                   .arg(QLatin1String(r.header)),
               {num, myDate, myDate, QString::fromUtf8(del), unit, QString::fromUtf8(yc)});
    else
        insert(QStringLiteral("insert into %1(theNum,theDate,myDate,theDel,UID,WName,UName,IName) "
                              "values(?,?,?,?,?,'商品仓库','店小二','系统管理员')")
                   .arg(QLatin1String(r.header)),
               {num, myDate, myDate, QString::fromUtf8(del), unit});
}

// A settlement row is tied to its bill by number, not by id, so several rows for one number are
// parts of one bill's settlement.
void addSettlement(int kind, const QString &num, double money, const QString &date, const QString &remark = {})
{
    const KindRow &r = kRows[kind];
    insert(QStringLiteral("insert into %1(theNum,theMoney,AName,%2,%3,Remark) values(?,?,'现金','掌柜',?,?)")
               .arg(QLatin1String(r.table), QLatin1String(r.person), QLatin1String(r.date)),
           {num, money, date, remark});
}

// Any kind other than the first three falls to the default and gets TfrmXS_O_FKQ.
std::unique_ptr<TfrmSettleQuery> window(int kind)
{
    switch (kind) {
    case SettlementService::PurchasePayment: return std::make_unique<TfrmJH_FKQ>();
    case SettlementService::PurchaseReturnReceipt: return std::make_unique<TfrmCG_O_SKQ>();
    case SettlementService::SalesReceipt: return std::make_unique<TfrmXS_SKQ>();
    default: return std::make_unique<TfrmXS_O_FKQ>();
    }
}

// Collects one field's text for every grid row, in grid order; a grid with no rows gives an empty
// list.
QStringList column(const ResultGrid *g, const QString &field)
{
    QStringList out;
    for (int r = 0; r < g->result()->rowCount(); ++r)
        out << g->result()->text(r, field);
    return out;
}

} // namespace

class TstSettleQuery : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
    }
    void cleanup() { Msg::setResponder({}); }

    // Searching at once lists the settlements of the last month's live bills: a bill paid
    // in two parts twice, its amounts in the total.
    void eachKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("purchase payments") << int(SettlementService::PurchasePayment) << "采购入库付款查询" << "付款金额"
                                           << "采购入库付款数量：2"
                                           << QStringList{"采购日期", "单号", "供应商", "付款日期", "付款人"};
        QTest::newRow("purchase return refunds") << int(SettlementService::PurchaseReturnReceipt) << "采购退货收款查询"
                                                 << "收款金额" << "采购退货收款数量：2"
                                                 << QStringList{"退货日期", "单号", "供应商", "收款日期", "收款人"};
        QTest::newRow("sales receipts") << int(SettlementService::SalesReceipt) << "销售出库收款查询" << "收款金额"
                                        << "销售出库收款数量：2"
                                        << QStringList{"销售日期", "单号", "客户名称", "收款日期", "收款人"};
        QTest::newRow("sales return payments") << int(SettlementService::SalesReturnPayment) << "销售退货付款查询"
                                               << "付款金额" << "销售退货付款数量：2"
                                               << QStringList{"退货日期", "单号", "客户名称", "付款日期", "付款人"};
    }
    // Trace: B-0001 has two parts, 0.1 and 0.2, giving two rows and a total of 0.3. B-0002 is
    // deleted. B-0003's bill date is 60 days back, so its recent 70 is left out, which shows the
    // default filter is on the bill date. B-0004 is pre-stored.
    void eachKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QString, amount);
        QFETCH(QString, count);
        QFETCH(QStringList, titles);
        TestDb db;
        const qint64 unit = addUnit(QStringLiteral("甲"), QStringLiteral("两者皆是"));
        addBill(kind, unit, QStringLiteral("B-0001"), daysAgo(3));
        addSettlement(kind, QStringLiteral("B-0001"), 0.1, daysAgo(3));
        addSettlement(kind, QStringLiteral("B-0001"), 0.2, daysAgo(1));
        addBill(kind, unit, QStringLiteral("B-0002"), daysAgo(2), "是");      // deleted
        addSettlement(kind, QStringLiteral("B-0002"), 50, daysAgo(2));
        addBill(kind, unit, QStringLiteral("B-0003"), daysAgo(60));           // before last month
        addSettlement(kind, QStringLiteral("B-0003"), 70, daysAgo(1));
        if (kRows[kind].hasYC) {
            addBill(kind, unit, QStringLiteral("B-0004"), daysAgo(2), "否", "是");   // pre-stored
            addSettlement(kind, QStringLiteral("B-0004"), 90, daysAgo(2));
        }
        auto w = window(kind);
        QCOMPARE(w->windowTitle(), caption);
        w->queryButton()->click();
        const ResultGrid *g = w->grid();
        // Each expected caption must exist as a grid column; the caption is passed as the failure
        // text.
        for (const QString &t : titles)
            QVERIFY2(g->result()->column(t) >= 0, qPrintable(t));
        QCOMPARE(column(g, QStringLiteral("单号")), (QStringList{"B-0001", "B-0001"}));
        QCOMPARE(column(g, amount), (QStringList{"0.1", "0.2"}));
        // The footer and Label2 are read only after totalsPending() clears, because QTRY_VERIFY
        // keeps processing events until it does.
        QTRY_VERIFY(!w->totalsPending());
        QCOMPARE(w->footer()->text(), count);
        // The total sums only the two listed parts: 0.1 + 0.2 is shown as 0.3, without any
        // excluded bill's amount.
        QCOMPARE(w->Label2->text(), amount + QStringLiteral("：0.3"));
    }

    // Typing in a box ticks it; unticking drops its condition at the next search; the
    // settlement date box starts unticked; no match gives a count of 0 and an empty total.
    void filters()
    {
        TestDb db;
        const qint64 a = addUnit(QStringLiteral("甲公司"), QStringLiteral("供应商"));
        const qint64 b = addUnit(QStringLiteral("乙公司"), QStringLiteral("供应商"));
        addBill(SettlementService::PurchasePayment, a, QStringLiteral("CG-0001"), daysAgo(5));
        addSettlement(SettlementService::PurchasePayment, QStringLiteral("CG-0001"), 10, daysAgo(40), QStringLiteral("50%"));
        addBill(SettlementService::PurchasePayment, b, QStringLiteral("CG-0002"), daysAgo(5));
        addSettlement(SettlementService::PurchasePayment, QStringLiteral("CG-0002"), 20, daysAgo(1), QStringLiteral("500"));
        TfrmJH_FKQ w;
        SearchPanel *s = w.search();
        // Defaults: the bill-date condition starts ticked and the settlement-date condition starts
        // unticked.
        QVERIFY(s->checkFor(w.billDates)->isChecked());
        QVERIFY(!s->checkFor(w.settleDates)->isChecked());

        // Editors are found by their check box caption. The captions are padded with spaces, so
        // the comparison strings must match them exactly.
        const QList<QLineEdit *> texts = s->findChildren<QLineEdit *>();
        QLineEdit *num = nullptr, *remark = nullptr;
        for (QLineEdit *e : texts) {
            const QCheckBox *box = s->checkFor(e);   // nullptr: the editor inside a date picker
            const QString caption = box ? box->text() : QString();
            if (caption == QStringLiteral("单        号"))
                num = e;
            else if (caption == QStringLiteral("备        注"))
                remark = e;
        }
        QVERIFY(num && remark);
        // "0002" matches only CG-0002, so the number condition matches part of a number.
        num->setText(QStringLiteral("0002"));
        QVERIFY(s->checkFor(num)->isChecked());
        w.queryButton()->click();
        QCOMPARE(column(w.grid(), QStringLiteral("单号")), QStringList{"CG-0002"});
        // Unticking keeps the typed text but drops its condition, so both bills come back.
        s->checkFor(num)->setChecked(false);
        w.queryButton()->click();
        QCOMPARE(column(w.grid(), QStringLiteral("单号")), (QStringList{"CG-0002", "CG-0001"}));

        // The settlement date: only the last month's payment; "%" in a remark is a character.
        s->checkFor(w.settleDates)->setChecked(true);
        w.queryButton()->click();
        QCOMPARE(column(w.grid(), QStringLiteral("付款金额")), QStringList{"20"});
        s->checkFor(w.settleDates)->setChecked(false);
        // "0%" must match "50%" but not "500". If the % were taken as a wildcard, "500" would
        // match too.
        remark->setText(QStringLiteral("0%"));
        w.queryButton()->click();
        QCOMPARE(column(w.grid(), QStringLiteral("备注")), QStringList{"50%"});

        // With no match, the count reads 0 and Label2 shows only its caption and colon, with no
        // sum.
        remark->setText(QStringLiteral("无此备注"));
        w.queryButton()->click();
        QTRY_VERIFY(!w.totalsPending());
        QCOMPARE(w.footer()->text(), QStringLiteral("采购入库付款数量：0"));
        QCOMPARE(w.Label2->text(), QStringLiteral("付款金额："));
    }
};

QTEST_MAIN(TstSettleQuery)
#include "tst_settle_query.moc"
