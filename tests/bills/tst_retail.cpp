// The front desk as a cashier drives it: scanning and the keys, 结账 with split payment and
// change through the dialog, the refusal of short money, the sale posted as an ordinary
// sales issue with a settlement row per method and its receipt, holds that survive a
// restart, and the shop's negative-stock setting.
#include "bill_fixture.h"
#include "bills/entry/stock_bill_service.h"
#include "bills/retail/retail_service.h"
#include "bills/retail/tfrm_retail.h"
#include "bills/retail/tfrm_retail_pay.h"
#include "bills/retail/tfrm_retail_return.h"
#include "bills/retail/tfrm_retail_shifts.h"
#include "masterdata/units_service.h"
#include "posting/print/cash_drawer.h"
#include "check/consistency_check.h"
#include "support/test_db.h"
#include "ui/grid_export.h"
#include "spreadsheet/read_back.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QDir>
#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace BillFixture;

namespace {

// Builds the till's test shop and drives the retail window through its keys, its pay, return and
// shift dialogs, and the service calls behind them, then checks the rows the posting leaves in the
// bill, settlement, stock, hold and shift tables. Each test opens its own TestDb, so tables and
// numbering start empty. makeShop must run after the file is open because it signs in and seeds
// goods and stock. Modal dialogs are answered by lambdas queued with onNextModal before the key
// that opens them. Message boxes go through Msg, whose history and canned answer are reset around
// every test.
const QString Ware = QStringLiteral("商品仓库");

// The ids of the two goods makeShop creates, so tests can match rows in stock and bill tables
// against them.
struct Shop
{
    qint64 apple, pear;
};

Shop makeShop()
{
    signIn();
    // The tests rely on this value: with it a price typed with F3 is taken, and scanAndKeys shows
    // that with 否 the same key is refused with the no-right message.
    myM = QStringLiteral("是");
    // False is the refusing case of negativeStockFollowsTheSetting; tests that need the other case
    // set it to true after this call.
    myFKC = false;
    Sql::exec(QStringLiteral("INSERT INTO SAccount (theName, Remark, theState) VALUES ('微信', '', '启用')"));
    Shop s;
    s.apple = addGoods(QStringLiteral("6901234567892"), QStringLiteral("苹果"), 2, 3.5);
    s.pear = addGoods(QStringLiteral("A02"), QStringLiteral("梨"), 1, 2, 90);
    // The opening stock comes in on a surplus bill, so that the ledger explains it.
    StockBill opening;
    opening.ware = Ware;
    opening.handler = myJSR;
    opening.billDate = myWorkDate;
    // Apple is added first, so its id is the lower one; every UKC query ordered by SID lists apple
    // before pear.
    for (qint64 goods : {s.apple, s.pear}) {
        EntryLine l;
        // Rows are numbered from 1 in the order they are appended.
        l.row = int(opening.lines.size()) + 1;
        l.goodsId = goods;
        l.price = QStringLiteral("1");
        l.quantity = QStringLiteral("10");
        l.amount = QStringLiteral("10");
        opening.lines.append(l);
    }
    // After this both goods have 10 in UKC, the starting count behind every stock figure below,
    // such as 6 after four apples are sold.
    StockBillService::save(StockBillService::Kind::Surplus, opening);
    return s;
}

// 王小明, a member on card M001 with phone 13800000001, at 会员价 less 5 %; 苹果 has a
// 会员价 of 3 (its sales price is 3.5), 梨 none.
qint64 addMember(const Shop &shop)
{
    UnitInput m;
    m.name = QStringLiteral("王小明");
    m.phone = QStringLiteral("13800000001");
    m.type = QStringLiteral("客户");
    m.card = QStringLiteral("M001");
    m.level = QStringLiteral("会员价");
    m.discount = QStringLiteral("95");
    // Id 0 asks for a new unit; the id returned is what the sale's member and the UXS unit column
    // are compared against.
    const SaveResult r = UnitsService::save(0, m);
    if (!r.ok)
        qFatal("member not saved: %s", qPrintable(r.message));
    // Only apple gets a member price row, which is why pear keeps its sales price for a member.
    Sql::exec(QStringLiteral("INSERT INTO SShopPrice (SID, thePF, theHY) VALUES (?, 3.2, 3)"), {shop.apple});
    return r.id;
}

// Enter in the code line is what takes a barcode, code or name; the window clears the line on a
// hit and leaves the text selected on a miss.
void scan(TfrmRetail &w, const QString &code)
{
    w.codeEdit->setText(code);
    QTest::keyClick(w.codeEdit, Qt::Key_Return);
}

// Types a number into the input line and presses the key that takes it.
void typeAndKey(TfrmRetail &w, const QString &text, Qt::Key key)
{
    // keyClicks appends to what is already in the line, so tests clear the line after a refused
    // value before typing the next one.
    QTest::keyClicks(w.codeEdit, text);
    QTest::keyClick(w.codeEdit, key);
}

// Renders each grid row as its cells from column 1 onward joined by '|'. Column 0 is skipped, so a
// row reads code|name|unit|price|quantity|discount|amount. A null item in any of those cells would
// crash here, so every shown row must have all of its cells filled.
QStringList lines(const TfrmRetail &w)
{
    QStringList out;
    for (int r = 0; r < w.grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c < w.grid->columnCount(); ++c)
            cells << w.grid->item(r, c)->text();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Answers the 结账 dialog: the amounts by method, then Enter.
void payWith(const QList<QPair<QString, QString>> &amounts)
{
    // The lambda runs when the next modal opens, so this must be called before the key that opens
    // the pay dialog. A failed QVERIFY inside only leaves the lambda, and the dialog then stays
    // open.
    onNextModal([amounts](QWidget *w) {
        auto *pay = qobject_cast<TfrmRetailPay *>(w);
        QVERIFY(pay);
        for (const auto &[method, text] : amounts) {
            QLineEdit *e = pay->amountEdit(method);
            QVERIFY(e);
            // Selecting first makes the typed text replace the amount the dialog presets, which is
            // the full amount due in the cash box.
            e->selectAll();
            QTest::keyClicks(e, text);
        }
        // Enter is sent to the edit of the first method listed, which is how the dialog confirms.
        // An empty list would make first() undefined.
        QTest::keyClick(pay->amountEdit(amounts.first().first), Qt::Key_Return);
    });
}

} // namespace

// Each private slot is one Qt test. A slot named x_data supplies rows that its partner x reads
// with QFETCH, and x runs once per row.
class TestRetail : public QObject
{
    Q_OBJECT
    std::unique_ptr<RecordingTarget> m_printer;

private slots:
    // Receipts are recorded, never sent to a printer.
    void init()
    {
        // Message boxes get Ok unless a test sets a different answer. Clearing the history lets
        // tests assert that no message was shown at all.
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
        // A fresh recorder per test means jobs.size() counts only this test's receipts and
        // reports.
        m_printer = std::make_unique<RecordingTarget>();
    }
    void cleanup()
    {
        m_printer.reset();
        // Drops any canned answer so it cannot reach past the test that set it.
        Msg::setResponder({});
    }

    // Declared in the order the test runner executes them.
    void scanAndKeys();
    void paymentChecks_data();
    void paymentChecks();
    void splitPaymentPostsAnOrdinaryBill();
    void shortCashIsRefusedInTheDialog();
    void holdSurvivesARestart();
    void negativeStockFollowsTheSetting_data();
    void negativeStockFollowsTheSetting();
    void olderFileGetsTablesAndAdministratorRights();
    void drawerOpensOnCash_data();
    void drawerOpensOnCash();
    void returnAgainstAReceipt();
    void shiftTotalsEqualTheBills();
    void memberSale_data();
    void memberSale();
    void memberRefusals_data();
    void memberRefusals();
    void cartonBarcodeAtTheDesk();
    void lineAmountsRoundToCents_data();
    void lineAmountsRoundToCents();
    void lineAmountsAddUpToTheDue();
};

void TestRetail::scanAndKeys()
{
    TestDb db;
    makeShop();
    TfrmRetail w;
    w.show();
    scan(w, QStringLiteral("6901234567892"));
    scan(w, QStringLiteral("6901234567892"));   // the same barcode again: one more on its line
    scan(w, QStringLiteral("梨"));              // a name through the lookup: one hit
    // Apple: 2 × 3.5 = 7. Pear: 1 × 2 × 90 % = 1.8. That adds to the 8.80 total. The second scan
    // of the same barcode adds one to the line already there instead of opening a new line.
    QCOMPARE(lines(w), QStringList({"6901234567892|苹果|箱|3.5|2|100|7", "A02|梨|箱|2|1|90|1.8"}));
    QCOMPARE(w.totalLabel->text(), QStringLiteral("8.80"));
    QVERIFY(w.codeEdit->text().isEmpty());

    // The number typed before the key goes to the current line, which is the last one scanned. F2
    // sets quantity, F3 price and F4 discount.
    typeAndKey(w, QStringLiteral("3"), Qt::Key_F2);     // 梨 is current
    typeAndKey(w, QStringLiteral("50"), Qt::Key_F4);
    // 3 × 2 × 50 % = 3.
    QCOMPARE(lines(w).at(1), QStringLiteral("A02|梨|箱|2|3|50|3"));
    typeAndKey(w, QStringLiteral("2.8"), Qt::Key_F3);
    // 3 × 2.8 × 50 % = 4.2.
    QCOMPARE(lines(w).at(1), QStringLiteral("A02|梨|箱|2.8|3|50|4.2"));

    // A refused value names itself and changes nothing.
    typeAndKey(w, QStringLiteral("0"), Qt::Key_F2);
    QCOMPARE(Msg::lastText(), QStringLiteral("数量 必须大于 0，请重新录入！"));
    typeAndKey(w, QStringLiteral("120"), Qt::Key_F4);
    QVERIFY(Msg::lastText().startsWith(QStringLiteral("折扣 必须在 0 到 100 之间")));
    QCOMPARE(lines(w).at(1), QStringLiteral("A02|梨|箱|2.8|3|50|4.2"));
    // The refused text is still in the line, and it has to go before the next typeAndKey appends
    // to it.
    w.codeEdit->clear();

    // Without the modify right the price stays.
    myM = QStringLiteral("否");
    typeAndKey(w, QStringLiteral("1"), Qt::Key_F3);
    QCOMPARE(Msg::lastText(), QStringLiteral("您没有修改单价的权限！"));
    QCOMPARE(lines(w).at(1), QStringLiteral("A02|梨|箱|2.8|3|50|4.2"));
    w.codeEdit->clear();

    // Del on an empty input removes the current line.
    QTest::keyClick(w.codeEdit, Qt::Key_Delete);
    // Pear was current, so it goes and the total falls to apple's 7.
    QCOMPARE(lines(w), QStringList({"6901234567892|苹果|箱|3.5|2|100|7"}));
    QCOMPARE(w.totalLabel->text(), QStringLiteral("7.00"));

    // A code nobody knows is told and stays selected for typing over.
    Msg::clearHistory();
    scan(w, QStringLiteral("XYZ"));
    QCOMPARE(Msg::lastText(), QStringLiteral("没有找到商品 “XYZ”，请重新录入！"));
    // The unknown code stays selected so the next keystrokes replace it, and no bill has been
    // written.
    QCOMPARE(w.codeEdit->selectedText(), QStringLiteral("XYZ"));
    QCOMPARE(TestDb::count(QStringLiteral("UXS")), 0);
}

void TestRetail::paymentChecks_data()
{
    // Each row gives the payments offered against the same 8.80 sale, the refusal text expected
    // from checkPayment (empty means accepted) and the change expected for accepted rows.
    QTest::addColumn<QList<RetailPayment>>("payments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("change");
    // The sale is 8.80.
    QTest::newRow("exact cash") << QList<RetailPayment>{{"现金", 8.8}} << "" << 0.0;
    QTest::newRow("cash with change") << QList<RetailPayment>{{"现金", 20}} << "" << 11.2;
    // 5 + 5 − 8.8 = 1.2 change; the cash part gives the change.
    QTest::newRow("split with change") << QList<RetailPayment>{{"现金", 5}, {"微信", 5}} << "" << 1.2;
    QTest::newRow("short cash") << QList<RetailPayment>{{"现金", 8}} << "收款不足，还差 0.8 元！" << 0.0;
    // 1 + 5 = 6 is offered, and 8.8 − 6 = 2.8 is still owed.
    QTest::newRow("short split") << QList<RetailPayment>{{"现金", 1}, {"微信", 5}} << "收款不足，还差 2.8 元！" << 0.0;
    // Non-cash money cannot exceed the amount due, because change is given only in cash; 10 > 8.8
    // is refused even though the sale would be covered.
    QTest::newRow("phone over the amount")
        << QList<RetailPayment>{{"微信", 10}} << "现金以外的收款合计 10 不能大于 应收金额 8.8，请重新录入！" << 0.0;
    // A negative amount is refused by method name even when the total would still cover the sale.
    QTest::newRow("negative") << QList<RetailPayment>{{"现金", 10}, {"微信", -1}}
                              << "微信 收款金额 不能小于 0，请重新录入！" << 0.0;
}

void TestRetail::paymentChecks()
{
    QFETCH(QList<RetailPayment>, payments);
    QFETCH(QString, message);
    QFETCH(double, change);
    // Builds the same 8.80 sale as scanAndKeys without a window: 3.5 × 2 at the default discount,
    // plus 2 at 90 % with the default quantity.
    RetailSale s;
    RetailLine a;
    a.price = 3.5;
    a.quantity = 2;
    RetailLine b;
    b.price = 2;
    b.discount = 90;
    s.lines = {a, b};
    s.payments = payments;
    QCOMPARE(RetailService::checkPayment(s), message);
    // Change is checked only for accepted rows; for refused ones the value in the data row is a
    // placeholder of 0.
    if (message.isEmpty())
        QCOMPARE(s.change(), change);
}

void TestRetail::splitPaymentPostsAnOrdinaryBill()
{
    TestDb db;
    const Shop shop = makeShop();
    TfrmRetail w;
    w.show();
    scan(w, QStringLiteral("6901234567892"));
    // Apple is the current line after the scan, so F2 sets its quantity to 4.
    typeAndKey(w, QStringLiteral("4"), Qt::Key_F2);     // 4 × 3.5 = 14
    scan(w, QStringLiteral("A02"));                      // 1 at 2 less 10 % = 1.8
    // 15.80 is due: 14 + 1.8.
    payWith({{"现金", "10"}, {"微信", "8"}});           // 15.80 due: 8 by phone, 7.80 in cash, 2.20 change
    // Enter with nothing typed opens the pay dialog, which the lambda queued just above answers.
    QTest::keyClick(w.codeEdit, Qt::Key_Return);         // Enter on the empty input: 结账
    // An empty history means the sale posted without any message box; the text of the last message
    // is printed if one appeared.
    QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));
    QVERIFY(w.sale().lines.isEmpty());
    QCOMPARE(w.totalLabel->text(), QStringLiteral("0.00"));

    const QString num = QStringLiteral("XS240305-0001");
    // The sale posts to the walk-in customer unit with total and received equal and nothing left
    // receivable. The account column holds cash, and the handler column holds the signed-in
    // handler.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT u.theName, u.theType, x.theHJ, x.theSJ, x.theYS, x.AName, x.WName, x.UName"
                                         " FROM UXS x JOIN SUnits u ON u.ID = x.UID")),
             QStringList({"零售客户|客户|15.8|15.8|0|现金|商品仓库|店小二"}));
    // The settlement rows hold what each method settled: cash is 15.8 − 8 = 7.8, not the 10 handed
    // over.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT AName, theMoney FROM UXS_SK WHERE theNum = ? ORDER BY ID"), {num}),
             QStringList({"现金|7.8", "微信|8"}));
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT MName, theIn FROM UList WHERE theNum = ? ORDER BY ID"), {num}),
             QStringList({"现金|7.8", "微信|8"}));
    // The tendered cash and the change are kept apart from the settlement, in the retail table: 10
    // − 7.8 = 2.2.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theCash, theChange FROM URetailSale WHERE theNum = ?"), {num}),
             QStringList({"10|2.2"}));
    // Apple 10 − 4 = 6, pear 10 − 1 = 9.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT SID, theCount FROM UKC ORDER BY SID")),
             QStringList({QStringLiteral("%1|6").arg(shop.apple), QStringLiteral("%1|9").arg(shop.pear)}));
    // run() is called a second time only to build the failure text.
    QVERIFY2(ConsistencyCheck::allHold(ConsistencyCheck::run()), qPrintable(ConsistencyCheck::report(ConsistencyCheck::run())));

    // The receipt printed at once, with the money by method and the change.
    QCOMPARE(m_printer->jobs.size(), 1);
    const QStringList receipt = m_printer->jobs.first().texts;
    for (const char *line : {"单号：XS240305-0001", "客户：零售客户", "现金：7.80", "微信：8.00", "实收现金：10.00", "找零：2.20"})
        QVERIFY2(receipt.contains(QString::fromUtf8(line)), line);
    QVERIFY(w.lastLabel->text().contains(QStringLiteral("找零 2.20")));

    // The next sale goes to the same walk-in unit.
    scan(w, QStringLiteral("A02"));
    // pay() takes the payments directly without the dialog and returns whether the sale posted.
    QVERIFY(w.pay({{QStringLiteral("现金"), 1.8}}));
    // The walk-in unit created by the first sale is found again, not duplicated.
    QCOMPARE(TestDb::count(QStringLiteral("SUnits"), QStringLiteral("theName = '零售客户'")), 1);
    QCOMPARE(TestDb::count(QStringLiteral("UXS")), 2);
}

void TestRetail::shortCashIsRefusedInTheDialog()
{
    TestDb db;
    makeShop();
    TfrmRetail w;
    w.show();
    scan(w, QStringLiteral("A02"));
    onNextModal([](QWidget *d) {
        auto *pay = qobject_cast<TfrmRetailPay *>(d);
        QVERIFY(pay);
        QLineEdit *cash = pay->amountEdit(QStringLiteral("现金"));
        // The cash box opens holding the full 1.8 due.
        QCOMPARE(cash->text(), QStringLiteral("1.8"));   // preset with the amount due
        cash->selectAll();
        QTest::keyClicks(cash, QStringLiteral("1.5"));
        // 1.8 − 1.5 = 0.30 short, shown live as the amount changes, before Enter is pressed.
        QCOMPARE(pay->changeLabel->text(), QStringLiteral("还差：0.30"));
        QTest::keyClick(cash, Qt::Key_Return);
        QCOMPARE(Msg::lastText(), QStringLiteral("收款不足，还差 0.3 元！"));
        // The refusal keeps the dialog open; reject() then cancels the checkout without posting.
        QVERIFY(pay->isVisible());
        pay->reject();
    });
    // F12 opens the same pay dialog that Enter on an empty line opens.
    QTest::keyClick(w.codeEdit, Qt::Key_F12);
    QCOMPARE(TestDb::count(QStringLiteral("UXS")), 0);
    QCOMPARE(w.sale().lines.size(), 1);
}

void TestRetail::holdSurvivesARestart()
{
    TestDb db;
    makeShop();
    {
        TfrmRetail w;
        w.show();
        scan(w, QStringLiteral("A02"));
        // 5 × 2 × 90 % = 9, the held total checked below.
        typeAndKey(w, QStringLiteral("5"), Qt::Key_F2);
        // F5 moves the desk's sale into the hold tables and clears the desk for the next customer.
        QTest::keyClick(w.codeEdit, Qt::Key_F5);
        QVERIFY(w.sale().lines.isEmpty());
        // A second customer's sale is taken meanwhile.
        scan(w, QStringLiteral("6901234567892"));
        QVERIFY(w.pay({{QStringLiteral("现金"), 3.5}}));
    }
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theHJ, theCount FROM URetailHold")), QStringList({"9|5"}));
    QCOMPARE(TestDb::count(QStringLiteral("UXS")), 1);   // the held sale posts nothing
    // Apple 9 after one sold; pear still 10 because holding moves no stock.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theCount FROM UKC ORDER BY SID")), QStringList({"9", "10"}));

    // Reopening the file stands for a restart. Signing in again follows because the session has to
    // be set up on the reopened file.
    db.reopen();
    signIn();
    TfrmRetail w;
    w.show();
    // F6 shows the list of holds; Enter on the focused widget picks the single hold there.
    onNextModal([](QWidget *d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return); });
    QTest::keyClick(w.codeEdit, Qt::Key_F6);
    QCOMPARE(lines(w), QStringList({"A02|梨|箱|2|5|90|9"}));
    // With a sale on the desk a second 取单 is refused.
    QTest::keyClick(w.codeEdit, Qt::Key_F6);
    QCOMPARE(Msg::lastText(), QStringLiteral("请先结账或挂单当前的销售，再取单！"));
    // 10 covers the 9 due. Posting the retrieved sale deletes its hold rows and takes pear from 10
    // to 5.
    QVERIFY(w.pay({{QStringLiteral("现金"), 10}}));
    QCOMPARE(TestDb::count(QStringLiteral("URetailHold")), 0);
    QCOMPARE(TestDb::count(QStringLiteral("URetailHoldLine")), 0);
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theCount FROM UKC ORDER BY SID")), QStringList({"9", "5"}));

    // Leaving with a sale on the desk asks; Yes holds it.
    scan(w, QStringLiteral("A02"));
    Msg::answerWith(QMessageBox::Yes);
    // Closing with lines on the desk asks first; the Yes answered above writes them as a new hold
    // of 1.8 rather than discarding them.
    w.reject();
    QVERIFY(!w.isVisible());
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theHJ FROM URetailHold")), QStringList({"1.8"}));
}

void TestRetail::negativeStockFollowsTheSetting_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::newRow("refused") << false;
    QTest::newRow("allowed") << true;
}

void TestRetail::negativeStockFollowsTheSetting()
{
    QFETCH(bool, allowed);
    TestDb db;
    makeShop();
    myFKC = allowed;
    TfrmRetail w;
    w.show();
    scan(w, QStringLiteral("A02"));
    // 11 × 2 × 90 % = 19.8, one more than the 10 in stock.
    typeAndKey(w, QStringLiteral("11"), Qt::Key_F2);
    QCOMPARE(w.pay({{QStringLiteral("现金"), 19.8}}), allowed);
    if (allowed) {
        // With the setting on, stock goes to 10 − 11 = −1.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT theCount FROM UKC ORDER BY SID")), QStringList({"10", "-1"}));
        return;
    }
    QCOMPARE(Msg::lastText(), QStringLiteral("商品 A02 梨 库存不足，不能出库！"));
    QCOMPARE(w.sale().lines.size(), 1);   // the sale stays on the desk
    for (const char *table : {"UXS", "UXS_SK", "URetailSale"})
        QCOMPARE(TestDb::count(QString::fromLatin1(table)), 0);
    // A refused sale leaves no rows anywhere, not even the walk-in unit that a posted sale
    // creates.
    QCOMPARE(TestDb::count(QStringLiteral("SUnits")), 0);   // not even the walk-in unit
}

void TestRetail::olderFileGetsTablesAndAdministratorRights()
{
    TestDb db;
    // A non-administrator user who, after the upgrade, must not receive the till rights.
    Sql::exec(QStringLiteral("INSERT INTO SUser (theName, thePass, theState, theM, theD, theE) VALUES ('收银员', '', '启用', '否', '否', '否')"));
    // A file of the version before: no till tables, no till menu rows.
    for (const char *table : {"URetailHoldLine", "URetailHold", "URetailSale"})
        Sql::exec(QStringLiteral("DROP TABLE ") + QString::fromLatin1(table));
    Sql::exec(QStringLiteral("DELETE FROM SMenu WHERE MNum IN ('209', '210')"));
    Sql::exec(QStringLiteral("DELETE FROM SLevel WHERE MNum IN ('209', '210')"));
    // Reopening runs the upgrade of the file, which recreates the till tables and the two menu
    // rows.
    db.reopen();
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT MNum, MName FROM SMenu WHERE MNum IN ('209', '210') ORDER BY MNum")),
             QStringList({"209|-", "210|零售收银 "}));
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT u.theName, l.MNum FROM SLevel l JOIN SUser u ON u.ID = l.UID"
                                         " WHERE l.MNum IN ('209', '210') ORDER BY l.MNum")),
             QStringList({"系统管理员|209", "系统管理员|210"}));
    // Seeding and holding after the upgrade prove that the hold tables dropped above were
    // recreated.
    makeShop();
    TfrmRetail w;
    scan(w, QStringLiteral("A02"));
    QTest::keyClick(w.codeEdit, Qt::Key_F5);
    QCOMPARE(TestDb::count(QStringLiteral("URetailHold")), 1);
}

void TestRetail::drawerOpensOnCash_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("pulses");
    QTest::newRow("cash") << true << "现金" << 1;
    QTest::newRow("phone only") << true << "微信" << 0;
    QTest::newRow("drawer off") << false << "现金" << 0;
}

void TestRetail::drawerOpensOnCash()
{
    QFETCH(bool, on);
    QFETCH(QString, method);
    QFETCH(int, pulses);
    TestDb db;
    makeShop();
    QTemporaryDir dir;
    // The drawer target is a plain file in a temporary folder, so any pulse written can be read
    // back.
    const QString device = dir.filePath(QStringLiteral("lp0"));
    CashDrawerSettings drawer;
    drawer.on = on;
    drawer.kind = QStringLiteral("设备文件");
    drawer.target = device;
    drawer.save();
    TfrmRetail w;
    scan(w, QStringLiteral("A02"));
    QVERIFY(w.pay({{method, 1.8}}));
    QFile f(device);
    // The file exists only if a pulse was written. Nothing is written for a non-cash sale or with
    // the drawer switched off.
    QCOMPARE(f.open(QIODevice::ReadOnly), pulses > 0);
    // The expected pulse bytes, repeated once for each pulse in the data row.
    QCOMPARE(f.readAll(), QByteArray("\x1b\x70\x00\x19\xfa", 5).repeated(pulses));
    QVERIFY(Msg::history().isEmpty());

    // A drawer that cannot be reached is told; the sale stands.
    drawer.on = true;
    // A path under a folder that does not exist, so the write fails.
    drawer.target = dir.filePath(QStringLiteral("no/such/lp0"));
    drawer.save();
    scan(w, QStringLiteral("A02"));
    QVERIFY(w.pay({{QStringLiteral("现金"), 2}}));
    QVERIFY(Msg::lastText().startsWith(QStringLiteral("钱箱没有打开：不能写入 ")));
    // The drawer failure is reported after posting: both sales stand.
    QCOMPARE(TestDb::count(QStringLiteral("UXS")), 2);
}

void TestRetail::returnAgainstAReceipt()
{
    TestDb db;
    const Shop shop = makeShop();
    TfrmRetail w;
    w.show();
    scan(w, QStringLiteral("6901234567892"));
    typeAndKey(w, QStringLiteral("4"), Qt::Key_F2);
    // 4 × 3.5 × 50 % = 7. With pear's 1.8 the sale is 8.8, paid with 10.
    typeAndKey(w, QStringLiteral("50"), Qt::Key_F4);     // 4 at 3.5 less half: 7
    scan(w, QStringLiteral("A02"));                      // 1.8
    QVERIFY(w.pay({{QStringLiteral("现金"), 10}}));

    // The receipt's number scanned: 2 of the 4 apples come back, at the price paid.
    onNextModal([](QWidget *d) {
        auto *r = qobject_cast<TfrmRetailReturn *>(d);
        QVERIFY(r);
        // Both lines of the sale are listed for return.
        QCOMPARE(r->grid->rowCount(), 2);
        // The unit price actually paid: 3.5 less 50 % = 1.75.
        QCOMPARE(r->grid->item(0, TfrmRetailReturn::CPrice)->text(), QStringLiteral("1.75"));
        r->grid->item(0, TfrmRetailReturn::CQuantity)->setText(QStringLiteral("2"));
        // 2 × 1.75 = 3.50, refunded in cash.
        QCOMPARE(r->totalLabel->text(), QStringLiteral("退款（现金）：3.50"));
        r->okButton->click();
    });
    // A sale number scanned in the code line opens the return dialog. The lowercase form still
    // finds the sale.
    scan(w, QStringLiteral("xs240305-0001"));
    const QString ret = QStringLiteral("XT240305-0001");
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT u.theName, o.theHJ, o.theSJ, o.theYF, o.AName, o.Remark FROM UXS_O o"
                                         " JOIN SUnits u ON u.ID = o.UID")),
             QStringList({"零售客户|3.5|3.5|0|现金|退 XS240305-0001"}));
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT AName, theMoney FROM UXS_O_FK WHERE theNum = ?"), {ret}),
             QStringList({"现金|3.5"}));
    // Apple 10 − 4 + 2 = 8.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theCount FROM UKC WHERE SID = ?"), {shop.apple}), QStringList({"8"}));
    QVERIFY(w.lastLabel->text().contains(ret));

    // Again: no more than is left of what was sold.
    onNextModal([](QWidget *d) {
        auto *r = qobject_cast<TfrmRetailReturn *>(d);
        QVERIFY(r);
        // The returned column shows the 2 already taken back, so at most 4 − 2 = 2 remain.
        QCOMPARE(r->grid->item(0, TfrmRetailReturn::CReturned)->text(), QStringLiteral("2"));
        r->grid->item(0, TfrmRetailReturn::CQuantity)->setText(QStringLiteral("3"));
        r->okButton->click();
        QCOMPARE(Msg::lastText(), QStringLiteral("商品 6901234567892 苹果 最多还能退 2，请重新录入！"));
        // The all button fills each line with what is still returnable: apple 2 and pear 1.
        r->allButton->click();
        QCOMPARE(r->grid->item(1, TfrmRetailReturn::CQuantity)->text(), QStringLiteral("1"));
        r->okButton->click();
    });
    scan(w, QStringLiteral("XS240305-0001"));
    // The second return gets the next return number and one row per goods returned.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theNum, SID, theCount FROM URetailReturn ORDER BY ID")),
             QStringList({QStringLiteral("XT240305-0001|%1|2").arg(shop.apple), QStringLiteral("XT240305-0002|%1|2").arg(shop.apple),
                          QStringLiteral("XT240305-0002|%1|1").arg(shop.pear)}));
    // Everything sold has come back, so both counts are 10 again.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theCount FROM UKC ORDER BY SID")), QStringList({"10", "10"}));
    QVERIFY2(ConsistencyCheck::allHold(ConsistencyCheck::run()), qPrintable(ConsistencyCheck::report(ConsistencyCheck::run())));

    // A number that names no sale.
    scan(w, QStringLiteral("XS240305-0099"));
    // The same message covers a missing, deleted or stored sale number.
    QCOMPARE(Msg::lastText(), QStringLiteral("没有找到销售出库单 “XS240305-0099”，或它已删除、是预存单据，不能退货！"));
}

void TestRetail::shiftTotalsEqualTheBills()
{
    TestDb db;
    makeShop();
    TfrmRetail w;
    w.show();
    // The float can be typed only while no shift is open.
    QVERIFY(w.floatEdit->isEnabled());
    w.floatEdit->setText(QStringLiteral("100"));
    scan(w, QStringLiteral("6901234567892"));
    scan(w, QStringLiteral("6901234567892"));
    // 2 × 3.5 = 7 settled in cash, giving 3 change.
    QVERIFY(w.pay({{QStringLiteral("现金"), 10}}));     // 7, change 3
    // The first sale opens the shift, which locks the float but keeps its value.
    QVERIFY(!w.floatEdit->isEnabled());
    QCOMPARE(w.floatEdit->text(), QStringLiteral("100"));
    scan(w, QStringLiteral("A02"));
    QVERIFY(w.pay({{QStringLiteral("微信"), 1.8}}));
    onNextModal([](QWidget *d) {
        auto *r = qobject_cast<TfrmRetailReturn *>(d);
        QVERIFY(r);
        r->grid->item(0, TfrmRetailReturn::CQuantity)->setText(QStringLiteral("1"));
        r->okButton->click();
    });
    // Returning 1 apple of the first sale refunds 1 × 3.5 in cash.
    scan(w, QStringLiteral("XS240305-0001"));            // 3.5 back in cash

    Msg::answerWith(QMessageBox::Yes);
    // F9 closes the shift after the Yes answer to its question and prints the shift report.
    QTest::keyClick(w.codeEdit, Qt::Key_F9);
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT IName, theDate, theFloat, theSales, theReturns, theTotal, theRefund, theCash"
                                         " FROM URetailShift")),
             QStringList({"系统管理员|2024-03-05|100|2|1|8.8|3.5|103.5"}));
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT AName, theIn, theOut FROM URetailShiftLine ORDER BY ID")),
             QStringList({"现金|7|3.5", "微信|1.8|0"}));
    // The same money as the bills' own settlement rows.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT AName, sum(theMoney) FROM UXS_SK GROUP BY AName ORDER BY AName DESC")),
             QStringList({"现金|7", "微信|1.8"}));
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT AName, sum(theMoney) FROM UXS_O_FK GROUP BY AName")), QStringList({"现金|3.5"}));
    const QStringList report = m_printer->jobs.last().texts;
    for (const char *line : {"销售：2 笔  8.80", "退货：1 笔  3.50", "现金：7.00 / 3.50", "微信：1.80 / 0.00", "备用金：100.00",
                             "应有现金：103.50"})
        QVERIFY2(report.contains(QString::fromUtf8(line)), line);
    // Closing reopens the float for the next shift.
    QVERIFY(w.floatEdit->isEnabled());

    // Nothing taken since: nothing to close. The next sale opens a new shift with its float.
    QTest::keyClick(w.codeEdit, Qt::Key_F9);
    // With no sale since the close, F9 only explains and writes no shift.
    QCOMPARE(Msg::lastText(), QStringLiteral("本班还没有收银，不需要交班！"));
    w.floatEdit->setText(QStringLiteral("50"));
    scan(w, QStringLiteral("A02"));
    QVERIFY(w.pay({{QStringLiteral("现金"), 1.8}}));
    // The new shift keeps its float of 50 and has no end recorded while it stays open.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theFloat, theEnd FROM URetailShift ORDER BY ID")).last(), QStringLiteral("50|"));

    // The closed shift prints again from its kept figures.
    const int printed = int(m_printer->jobs.size());
    // Enter in the shift list on its focused first row reprints that shift from stored figures;
    // the text must equal the report printed at close.
    onNextModal([](QWidget *d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return); });
    w.shiftsButton->click();
    QCOMPARE(m_printer->jobs.size(), printed + 1);
    QCOMPARE(m_printer->jobs.last().texts, report);

    // The list exports as the list windows do, and prints from its button too.
    QTemporaryDir sheets;
    // Exports go to a temporary folder. The opener records the file instead of launching a viewer
    // and returns true as if it had opened.
    GridExport::setFolder(sheets.path());
    QString opened;
    GridExport::setOpener([&opened](const QString &file) {
        opened = file;
        return true;
    });
    // Set before the list's export button is used.
    myE = QStringLiteral("是");
    onNextModal([](QWidget *d) {
        auto *list = qobject_cast<TfrmRetailShifts *>(d);
        QVERIFY(list);
        list->excelButton()->click();
        list->printButton()->click();
        list->reject();
    });
    w.shiftsButton->click();
    QCOMPARE(m_printer->jobs.size(), printed + 2);
    QVERIFY(QFileInfo(opened).fileName().contains(QStringLiteral("交班记录表")));
    QStringList cells;
    // readBack gives the saved sheet as JSON; each cell's shown value is under "v".
    for (const QJsonValue &row : readBack(opened).value(QStringLiteral("cells")).toArray())
        for (const QJsonValue &c : row.toArray())
            cells << c.toObject().value(QStringLiteral("v")).toVariant().toString();
    for (const char *cell : {"营业日期", "应有现金", "2024-03-05", "系统管理员", "103.5"})
        QVERIFY2(cells.contains(QString::fromUtf8(cell)), cell);
    // Restores the default opener so later tests would launch no viewer through this lambda.
    GridExport::setOpener({});
}

void TestRetail::memberSale_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("card") << "M001";
    // The member is found by card number or by phone, and both must give the same result.
    QTest::newRow("phone") << "13800000001";
}

// F8 finds the member; the lines already scanned and those after are priced at the
// member's level (苹果 at its 会员价, 梨 at its sales price for want of one) with the lower of
// the goods' and the member's discount, and the sale is saved to the member's unit.
void TestRetail::memberSale()
{
    QFETCH(QString, key);
    TestDb db;
    const Shop shop = makeShop();
    const qint64 member = addMember(shop);
    TfrmRetail w;
    w.show();
    scan(w, QStringLiteral("6901234567892"));
    QCOMPARE(lines(w), QStringList({"6901234567892|苹果|箱|3.5|1|100|3.5"}));
    // The key goes into the code line and F8 looks it up; a hit clears the line.
    typeAndKey(w, key, Qt::Key_F8);
    QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));
    QVERIFY(w.codeEdit->text().isEmpty());
    // The sale carries the member's unit id, which becomes the bill's unit.
    QCOMPARE(w.sale().member.unitId, member);
    QVERIFY(w.memberLabel->text().contains(QStringLiteral("王小明")));
    QVERIFY(w.memberLabel->text().contains(QStringLiteral("M001")));
    scan(w, QStringLiteral("A02"));
    scan(w, QStringLiteral("6901234567892"));
    // Apple: 2 × 3 (member price) × 95 % = 5.7, with 95 the lower of 100 and 95. Pear: 1 × 2 × 90
    // % = 1.8, because 90 is lower than 95. The total is 7.5.
    QCOMPARE(lines(w), QStringList({"6901234567892|苹果|箱|3|2|95|5.7", "A02|梨|箱|2|1|90|1.8"}));
    QCOMPARE(w.totalLabel->text(), QStringLiteral("7.50"));
    QVERIFY(w.pay({{QStringLiteral("现金"), 10}}));

    QCOMPARE(TestDb::rows(QStringLiteral("SELECT x.UID, x.theHJ, x.theSJ FROM UXS x")),
             QStringList({QStringLiteral("%1|7.5|7.5").arg(member)}));
    // No walk-in unit is created for a member sale.
    QCOMPARE(TestDb::count(QStringLiteral("SUnits"), QStringLiteral("theName = '零售客户'")), 0);
    // The member's sales price stays the shop's list price, even with list prices following sales.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theXS FROM SShop WHERE ID = ?"), {shop.apple}), QStringList({"3.5"}));
    const QStringList receipt = m_printer->jobs.last().texts;
    for (const char *line : {"客户：王小明", "会员卡号：M001", "金额：7.50"})
        QVERIFY2(receipt.contains(QString::fromUtf8(line)), line);
    QVERIFY(w.memberLabel->text().isEmpty());   // the next sale starts without a member

    // A member taken off again: back to the sales price.
    scan(w, QStringLiteral("6901234567892"));
    typeAndKey(w, QStringLiteral("M001"), Qt::Key_F8);
    // 1 × 3 × 95 % = 2.85.
    QCOMPARE(lines(w), QStringList({"6901234567892|苹果|箱|3|1|95|2.85"}));
    Msg::answerWith(QMessageBox::Yes);
    // F8 with an empty line offers to take the member off; the Yes answered above removes it and
    // reprices the line.
    QTest::keyClick(w.codeEdit, Qt::Key_F8);
    QCOMPARE(w.sale().member.unitId, 0);
    // Back to the sales price of 3.5 and the goods' own discount of 100.
    QCOMPARE(lines(w), QStringList({"6901234567892|苹果|箱|3.5|1|100|3.5"}));
    QVERIFY2(ConsistencyCheck::allHold(ConsistencyCheck::run()), qPrintable(ConsistencyCheck::report(ConsistencyCheck::run())));
}

void TestRetail::memberRefusals_data()
{
    // change is SQL run after the member is set up (empty means none); key is typed before F8;
    // message is the refusal expected.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown") << "" << "X999" << "没有找到会员卡号或手机号为 “X999” 的会员！";
    QTest::newRow("stopped") << "UPDATE SUnits SET theState = '停用' WHERE theName = '王小明'" << "M001"
                             << "会员卡 M001 的往来单位 王小明 已停用，此卡不能使用！";
    QTest::newRow("deleted") << "UPDATE SUnits SET theDel = '是' WHERE theName = '王小明'" << "M001"
                             << "会员卡 M001 的往来单位 王小明 已删除，此卡不能使用！";
    QTest::newRow("shared phone")
        << "INSERT INTO SMember (UID, theCard, theLevel, theZK) SELECT ID, 'M002', '零售价', 100 FROM SUnits WHERE theName = '李四'"
        << "13800000001" << "手机号 13800000001 有多个会员，请刷会员卡或录入会员卡号！";
    // The other unit with that phone holds no card in this row, so the phone resolves to the
    // single member, and the stopped state is reported by card.
    QTest::newRow("phone of a stopped member") << "UPDATE SUnits SET theState = '停用' WHERE theName = '王小明'"
                                               << "13800000001" << "会员卡 M001 的往来单位 王小明 已停用，此卡不能使用！";
}

void TestRetail::memberRefusals()
{
    QFETCH(QString, change);
    QFETCH(QString, key);
    QFETCH(QString, message);
    TestDb db;
    const Shop shop = makeShop();
    addMember(shop);
    // A second unit with the same phone, for the shared phone.
    Sql::exec(QStringLiteral("INSERT INTO SUnits (theName, thePro, thePho, theAdd, Remark, thePY, theType, theYS, theYF,"
                             " theState, theDel) VALUES ('李四', '', '13800000001', '', '', '', '客户', 0, 0, '启用', '否')"));
    if (!change.isEmpty())
        Sql::exec(change);
    TfrmRetail w;
    w.show();
    scan(w, QStringLiteral("6901234567892"));
    typeAndKey(w, key, Qt::Key_F8);
    QCOMPARE(Msg::lastText(), message);
    QCOMPARE(w.sale().member.unitId, 0);
    // The refused key stays selected, and the sale keeps no member and its original price.
    QCOMPARE(w.codeEdit->selectedText(), key);   // left to be typed over
    QCOMPARE(lines(w), QStringList({"6901234567892|苹果|箱|3.5|1|100|3.5"}));
}

// A carton's barcode brings the line in cartons at the carton's price; a second scan adds
// one carton. With a member the carton's own 会员价 serves; the bill keeps the cartons as
// keyed and the stock in the base unit.
void TestRetail::cartonBarcodeAtTheDesk()
{
    TestDb db;
    const Shop shop = makeShop();
    addMember(shop);
    // Pear's base unit gets its own barcode; apple gets a second unit of 4 base units with its own
    // barcode. No prices are set for either, so both are derived from the goods.
    Sql::exec(QStringLiteral("INSERT INTO SShopUnit (SID, theBH, theName, theRate, theCode, theJH, theXS) VALUES (?, 0, '箱', 1, '6901234567809', NULL, NULL)"),
              {shop.pear});
    Sql::exec(QStringLiteral("INSERT INTO SShopUnit (SID, theBH, theName, theRate, theCode, theJH, theXS) VALUES (?, 1, '盒', 4, '16901234567899', NULL, NULL)"),
              {shop.apple});
    // 40 in stock leaves room for the 13 apples sold below.
    Sql::exec(QStringLiteral("UPDATE UKC SET theCount = 40"));
    TfrmRetail w;
    w.show();
    scan(w, QStringLiteral("16901234567899"));
    // The carton price is derived as 3.5 × 4 = 14.
    QCOMPARE(lines(w), QStringList({"6901234567892|苹果|盒|14|1|100|14"}));
    scan(w, QStringLiteral("16901234567899"));
    // The goods code gives a separate line in the base unit rather than adding to the carton line.
    scan(w, QStringLiteral("6901234567892"));   // the goods code: a line in the base unit
    scan(w, QStringLiteral("6901234567809"));   // 梨's own barcode of its base unit
    QCOMPARE(lines(w), QStringList({"6901234567892|苹果|盒|14|2|100|28", "6901234567892|苹果|箱|3.5|1|100|3.5",
                                    "A02|梨|箱|2|1|90|1.8"}));
    // For the member: the carton at the base 会员价 × 4, then at the carton's own 会员价.
    typeAndKey(w, QStringLiteral("M001"), Qt::Key_F8);
    // At the member level the carton is priced 3 × 4 = 12, at discount 95: 2 × 12 × 95 % = 22.8.
    QCOMPARE(lines(w).first(), QStringLiteral("6901234567892|苹果|盒|12|2|95|22.8"));
    Sql::exec(QStringLiteral("UPDATE SShopUnit SET theHY = 11 WHERE theName = '盒'"));
    // The third scan adds a carton at the non-member price. F8 with the same card then reprices
    // every line, now with the carton's own member price of 11: 3 × 11 × 95 % = 31.35.
    scan(w, QStringLiteral("16901234567899"));
    typeAndKey(w, QStringLiteral("M001"), Qt::Key_F8);
    QCOMPARE(lines(w).first(), QStringLiteral("6901234567892|苹果|盒|11|3|95|31.35"));
    // Due: 31.35 + 2.85 + 1.8 = 36, covered by 50.
    QVERIFY(w.pay({{QStringLiteral("现金"), 50}}));
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theUName, theRate, theUCount, theUPrice, theCount, thePrice, theSum FROM UXS_List"
                                         " WHERE SID = ? ORDER BY theBH"),
                          {shop.apple}),
             QStringList({"盒|4|3|11|12|2.75|31.35", "箱|1|1|3|1|3|2.85"}));
    // 40 − 12 − 1 = 27 in base units.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theCount FROM UKC WHERE SID = ?"), {shop.apple}), QStringList({"27"}));

    // A held sale keeps its cartons.
    scan(w, QStringLiteral("16901234567899"));
    QTest::keyClick(w.codeEdit, Qt::Key_F5);
    onNextModal([](QWidget *d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return); });
    QTest::keyClick(w.codeEdit, Qt::Key_F6);
    // The retrieved carton line keeps its unit and the non-member price of 14, since this sale has
    // no member.
    QCOMPARE(lines(w), QStringList({"6901234567892|苹果|盒|14|1|100|14"}));
    QCOMPARE(w.sale().lines.first().factor, 4.0);
}

void TestRetail::lineAmountsRoundToCents_data()
{
    // Each row gives price, quantity and discount percent, and the amount expected after rounding
    // to cents.
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("amount");
    QTest::newRow("half up") << 3.61 << 2.5 << 100.0 << 9.03;          // 9.025
    // The binary double lies just below 1.005, yet the line is still expected to round up to 1.01.
    QTest::newRow("binary half") << 1.005 << 1.0 << 100.0 << 1.01;     // held as 1.00499…
    QTest::newRow("discounted") << 2.675 << 1.0 << 100.0 << 2.68;
    QTest::newRow("below a half") << 3.333 << 1.0 << 100.0 << 3.33;
    // 0.35 × 3 × 95 % = 0.9975, rounded to 1.00.
    QTest::newRow("with discount") << 0.35 << 3.0 << 95.0 << 1.0;      // 0.9975
    // Negative amounts round half away from zero, giving the same cents as the positive case.
    QTest::newRow("negative") << -3.61 << 2.5 << 100.0 << -9.03;
    // 0.001 × 4 = 0.004, which rounds to nothing.
    QTest::newRow("nothing left") << 0.001 << 4.0 << 100.0 << 0.0;
}

void TestRetail::lineAmountsRoundToCents()
{
    QFETCH(double, price);
    QFETCH(double, quantity);
    QFETCH(double, discount);
    QFETCH(double, amount);
    RetailLine l;
    l.price = price;
    l.quantity = quantity;
    l.discount = discount;
    QCOMPARE(l.amount(), amount);
}

// Lines of fractions of a cent: each shows and posts in cents, and they add up to 应收 on
// the screen, the receipt and the bill.
void TestRetail::lineAmountsAddUpToTheDue()
{
    TestDb db;
    makeShop();
    TfrmRetail w;
    w.show();
    scan(w, QStringLiteral("A02"));
    typeAndKey(w, QStringLiteral("3.61"), Qt::Key_F3);
    typeAndKey(w, QStringLiteral("100"), Qt::Key_F4);
    typeAndKey(w, QStringLiteral("2.5"), Qt::Key_F2);       // 9.025
    scan(w, QStringLiteral("6901234567892"));
    typeAndKey(w, QStringLiteral("0.35"), Qt::Key_F2);      // 1.225
    // Pear: 3.61 × 2.5 = 9.025 → 9.03. Apple: 3.5 × 0.35 = 1.225 → 1.23.
    QCOMPARE(lines(w), QStringList({"A02|梨|箱|3.61|2.5|100|9.03", "6901234567892|苹果|箱|3.5|0.35|100|1.23"}));
    // The total is the sum of the rounded lines, 10.26, not of the raw amounts, which would be
    // 10.25.
    QCOMPARE(w.totalLabel->text(), QStringLiteral("10.26"));
    QVERIFY(w.pay({{QStringLiteral("现金"), 10.26}}));
    // Each bill line stores the cents shown on screen, so the bill total equals the amount paid.
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theSum FROM UXS_List ORDER BY theBH")), QStringList({"9.03", "1.23"}));
    QCOMPARE(TestDb::rows(QStringLiteral("SELECT theHJ, theSJ, theYS FROM UXS")), QStringList({"10.26|10.26|0"}));
    const QStringList receipt = m_printer->jobs.last().texts;
    QVERIFY(receipt.contains(QStringLiteral("金额：10.26")));
    // The receipt's line for pear ends in the rounded amount.
    QVERIFY(std::any_of(receipt.cbegin(), receipt.cend(), [](const QString &l) { return l.endsWith(QStringLiteral("9.03")); }));
}

// Expands to a main() that creates the application object and runs every test slot. The moc
// include that follows is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestRetail)
#include "tst_retail.moc"
