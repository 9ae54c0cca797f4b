// The management lists: each filter and the sort of the purchase receipt list, the
// warehouse restriction, counts and sums, what differs between the eight lists, deletion
// through the list, and re-opening a pre-stored bill.
#include "bill_fixture.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/tfrm_jh_in.h"
#include "bills/manage/tfrm_bill_m.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"
#include "ui/result_grid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace BillFixture;

namespace {

const QString W1 = QStringLiteral("商品仓库");
const QString W2 = QStringLiteral("二号仓库");
const QString W3 = QStringLiteral("三号仓库");

// A purchase receipt header as the save writes it (no postings: the lists only read).
struct Jh
{
    QString num, date;
    qint64 unit;
    QString ware, handler, user, remark;
    double hj, sj;
    QString yc = QStringLiteral("否"), del = QStringLiteral("否");
};

// Binds thirteen values in the column order of the insert: the date fills both theDate and myDate,
// handler goes to UName and user to IName, and theYF gets hj - sj (for example 50 and 20 give 30).
// AName is always 现金 and MName empty. Nothing is written to line or posting tables.
void addJh(const Jh &b)
{
    Sql::exec("insert into UJH(theDate,theNum,myDate,UID,theDel,theHJ,theSJ,theYF,AName,WName,UName,IName,Remark,"
              "theYC,MName) values(?,?,?,?,?,?,?,?,'现金',?,?,?,?,?,'')",
              {b.date, b.num, b.date, b.unit, b.del, b.hj, b.sj, b.hj - b.sj, b.ware, b.handler, b.user, b.remark, b.yc});
}

// Five receipts on a database dated 2024-03-20: three undeleted in March (0301, 0305, 0310), one
// deleted in March (0312) and one in February. Most tests below count on exactly these rows and
// amounts.
struct Scene
{
    TestDb db{QStringLiteral("2024-03-20")};
    qint64 s1 = 0, s2 = 0, apple = 0;

    Scene()
    {
        signIn();
        // Scene adds only W2 and W3 to SWare; W1 is not inserted here.
        for (const QString &w : {W2, W3})
            Sql::exec("insert into SWare(theName,Remark,theState) values(?,'','启用')", {w});
        Sql::exec("insert into SStaff(theName,Remark,theState) values('李四','','启用')");
        // Only s1 gets a phone and an address, and only s2 gets a contact (王五). The phone, address
        // and contact filters therefore split the bills by supplier.
        s1 = addUnit(QStringLiteral("甲公司"), QStringLiteral("供应商"));
        Sql::exec("update SUnits set thePY='JGS', thePho='0571-1234', theAdd='西湖路9号' where ID=?", {s1});
        s2 = addUnit(QStringLiteral("乙商行"), QStringLiteral("供应商"), QStringLiteral("王五"));
        Sql::exec("update SUnits set thePY='YSH' where ID=?", {s2});
        apple = addGoods("A001", QStringLiteral("苹果"), 2, 3);
        const QString me = QStringLiteral("系统管理员");
        addJh({"CG240301-0001", "2024-03-01", s1, W1, "掌柜", me, "首批", 100, 100});
        addJh({"CG240305-0001", "2024-03-05", s2, W2, "李四", me, "", 50, 20});
        addJh({"CG240310-0001", "2024-03-10", s1, W3, "掌柜", "小王", "加急100%", 80, 30, "是"});
        addJh({"CG240312-0001", "2024-03-12", s2, W1, "掌柜", me, "", 60, 60, "否", "是"});
        addJh({"CG240201-0001", "2024-02-01", s1, W1, "掌柜", me, "", 10, 0});
        // Any confirmation is answered Yes unless a test says otherwise. The history is cleared so
        // that only messages raised by the test itself are counted.
        Msg::answerWith(QMessageBox::Yes);
        Msg::clearHistory();
    }

    // A purchase receipt of apples at 2 from the first supplier, saved through its service.
    QString saveReceipt(const QString &date, const QString &quantity, const QString &paid, bool preStore) const
    {
        // Quantities and prices are strings as a form would hold them. The amount is derived from
        // the quantity at price 2, so "4" gives "8". Returns the bill number the service assigns.
        EntryBill b;
        b.unitId = s1;
        b.unitName = QStringLiteral("甲公司");
        b.billDate = date;
        b.ware = W1;
        b.handler = QStringLiteral("掌柜");
        b.paid = paid;
        b.method = QStringLiteral("现金");
        b.person = QStringLiteral("掌柜");
        b.preStore = preStore;
        EntryLine l;
        l.goodsId = apple;
        l.price = QStringLiteral("2");
        l.quantity = quantity;
        l.amount = QString::number(2 * quantity.toDouble());
        b.lines = {l};
        return PurchaseReceiptService::save(b);
    }
};

// Fetches every batch before reading, so the list holds all matching rows and not just the first
// batch, in the grid's current order.
QStringList numbers(const TfrmBillManage &w)
{
    QStringList out;
    ResultModel *m = w.grid()->result();
    m->fetchAll();
    for (int r = 0; r < m->rowCount(); ++r)
        out.append(m->text(r, QStringLiteral("单号")));
    return out;
}

void showWindow(QWidget &w)
{
    // Waits until the window is active, so mouse clicks and the pop-up menu reach it.
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Only sets the two dates; the list changes on the next query, not here.
void setDates(TfrmBillManage &w, const QDate &from, const QDate &to)
{
    w.DateTimePicker1->setDate(from);
    w.DateTimePicker2->setDate(to);
}

// Field names of the model columns the grid does not hide, in model order.
QStringList visibleColumns(const ResultGrid *g)
{
    QStringList out;
    for (int c = 0; c < g->result()->columnCount(); ++c)
        if (!g->isColumnHidden(c))
            out.append(g->result()->fields().at(c));
    return out;
}

// Hidden actions are skipped and separators are written as "-", so a list matches the menu as it
// appears.
QStringList menuTexts(const QMenu *m)
{
    QStringList out;
    for (const QAction *a : m->actions())
        if (a->isVisible())
            out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

class TestBillManage : public QObject
{
    Q_OBJECT
private slots:
    // Resets the responder after every test, so an answer such as No set in one test does not
    // carry into the next.
    void cleanup() { Msg::setResponder({}); }
    void eachFilter_data();
    void eachFilter();
    void countAndSums();
    void warehouseRestriction();
    void typingTicksOnly();
    void titleClickSorts();
    void sortOfALongListQueriesAgain();
    void detailGrids();
    void firstRowCurrentAfterRefresh();
    void rightClickMakesRowCurrent();
    void eightLists_data();
    void eightLists();
    void deleteFromTheList();
    void reopenPreStored();
};

// Each row names a filter by its caption exactly as spaced on screen. The dates cover March, which
// leaves 0301, 0305 and 0310; 0312 is deleted and 0201 is out of range. Expected lists are in list
// order, the 0310 bill first.
void TestBillManage::eachFilter_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("input");   // typed or chosen; empty for a box alone
    QTest::addColumn<QStringList>("expected");
    const QStringList march = {"CG240310-0001", "CG240305-0001", "CG240301-0001"};
    QTest::newRow("dates only") << "" << "" << march;
    QTest::newRow("supplier by name") << "供  应  商" << "甲" << QStringList{"CG240310-0001", "CG240301-0001"};
    // Lower-case ysh still finds s2, whose pinyin is stored as YSH.
    QTest::newRow("supplier by pinyin") << "供  应  商" << "ysh" << QStringList{"CG240305-0001"};
    QTest::newRow("number") << "单        号" << "0305" << QStringList{"CG240305-0001"};
    QTest::newRow("warehouse") << "仓库名称" << W2 << QStringList{"CG240305-0001"};
    QTest::newRow("handler") << "经  手  人" << "李四" << QStringList{"CG240305-0001"};
    // The 0310 bill was entered by 小王, so it is the one March bill this drops.
    QTest::newRow("user") << "录  入  人" << "系统管理员" << QStringList{"CG240305-0001", "CG240301-0001"};
    QTest::newRow("remark, % literal") << "备        注" << "100%" << QStringList{"CG240310-0001"};
    // Payable means paid less than the total: 0305 (50 against 20) and 0310 (80 against 30). 0301
    // is paid in full.
    QTest::newRow("payable bills") << "应付单" << "" << QStringList{"CG240310-0001", "CG240305-0001"};
    QTest::newRow("contact") << "联  系  人" << "王五" << QStringList{"CG240305-0001"};
    QTest::newRow("phone") << "联系电话" << "0571" << QStringList{"CG240310-0001", "CG240301-0001"};
    QTest::newRow("address") << "地        址" << "西湖" << QStringList{"CG240310-0001", "CG240301-0001"};
    QTest::newRow("pre-stored") << "预存单" << "" << QStringList{"CG240310-0001"};
    // Deleted bills are listed only with this box; 0312 lies inside the March range.
    QTest::newRow("deleted only") << "已删除" << "" << QStringList{"CG240312-0001"};
}

void TestBillManage::eachFilter()
{
    QFETCH(QString, box);
    QFETCH(QString, input);
    QFETCH(QStringList, expected);
    Scene s;
    TfrmJH_M w;
    showWindow(w);
    setDates(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
    // A text box gets typed text. A combo box gets the choice plus an explicit activated signal,
    // because setCurrentIndex alone does not emit it. A filter with no input is simply ticked. The
    // check after these branches shows that typing or choosing ticks the box by itself.
    if (!box.isEmpty()) {
        QWidget *in = w.filterInput(box);
        if (auto *edit = qobject_cast<QLineEdit *>(in)) {
            edit->setText(input);
        } else if (auto *combo = qobject_cast<QComboBox *>(in)) {
            combo->setCurrentIndex(combo->findText(input));
            emit combo->activated(combo->currentIndex());
        } else {
            w.filterBox(box)->setChecked(true);
        }
        QVERIFY(w.filterBox(box)->isChecked());
    }
    QTest::mouseClick(w.queryButton(), Qt::LeftButton);
    QCOMPARE(numbers(w), expected);

    // Without the date box every undeleted bill of any date is listed.
    w.filterBox("采购日期")->setChecked(false);
    if (!box.isEmpty())
        w.filterBox(box)->setChecked(false);
    w.query();
    // The February bill, added last by Scene, comes first. So the default order follows the order
    // of insertion, not the bill date.
    QCOMPARE(numbers(w), (QStringList{"CG240201-0001", "CG240310-0001", "CG240305-0001", "CG240301-0001"}));
}

// March sums over 0301, 0305 and 0310: total 100+50+80=230, paid 100+20+30=150, payable
// 0+30+50=80.
void TestBillManage::countAndSums()
{
    Scene s;
    TfrmJH_M w;
    showWindow(w);
    setDates(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
    w.query();
    // The totals finish later than the rows, so the labels are read only once totalsPending
    // clears.
    QTRY_VERIFY(!w.totalsPending());
    QCOMPARE(w.Label1->text(), QStringLiteral("采购数量：3"));
    QCOMPARE(w.Label2->text(), QStringLiteral("合计金额：230"));
    QCOMPARE(w.Label3->text(), QStringLiteral("付款金额：150"));
    QCOMPARE(w.Label4->text(), QStringLiteral("应付金额：80"));
    // Nothing matches: the count 0 and the sums empty.
    setDates(w, QDate(2023, 1, 1), QDate(2023, 1, 31));
    w.query();
    QTRY_VERIFY(!w.totalsPending());
    // With no match the count still shows 0, but the three sums are left blank.
    QCOMPARE(w.Label1->text(), QStringLiteral("采购数量：0"));
    QCOMPARE(w.Label2->text(), QStringLiteral("合计金额："));
    QCOMPARE(w.Label3->text(), QStringLiteral("付款金额："));
    QCOMPARE(w.Label4->text(), QStringLiteral("应付金额："));
    QVERIFY(!w.grid()->hasRows());
}

void TestBillManage::warehouseRestriction()
{
    Scene s;
    // myCKList holds warehouse names joined by "','". With W1 and W2 allowed, the W3 bill 0310
    // disappears from the list and from the totals.
    myCKList = W1 + QStringLiteral("','") + W2;
    TfrmJH_M w;
    showWindow(w);
    w.filterBox("采购日期")->setChecked(false);
    w.query();
    // The date box is off, so the February bill counts. Total 10+50+100=160.
    QCOMPARE(numbers(w), (QStringList{"CG240201-0001", "CG240305-0001", "CG240301-0001"}));
    QTRY_VERIFY(!w.totalsPending());
    QCOMPARE(w.Label1->text(), QStringLiteral("采购数量：3"));
    QCOMPARE(w.Label2->text(), QStringLiteral("合计金额：160"));
}

void TestBillManage::typingTicksOnly()
{
    Scene s;
    TfrmJH_M w;
    showWindow(w);
    // A new window lists nothing and has no pop-up menu until the first query.
    QVERIFY(!w.grid()->hasRows());
    QVERIFY(!w.grid()->popup());
    setDates(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
    w.query();
    QVERIFY(w.grid()->popup());
    auto *supplier = qobject_cast<QLineEdit *>(w.filterInput("供  应  商"));
    // Typing ticks the supplier box but does not search; the three March bills stay.
    supplier->setText(QStringLiteral("乙"));
    QVERIFY(w.filterBox("供  应  商")->isChecked());
    QCOMPARE(numbers(w).size(), 3);
    // A refresh repeats the last search, not what is typed now.
    w.Ref();
    QCOMPARE(numbers(w).size(), 3);
    w.query();
    QCOMPARE(numbers(w), QStringList{"CG240305-0001"});
}

// The first title click sorts ascending and colours the title red. A second click on it sorts
// descending, blue and bold. A click on another title clears that colour.
void TestBillManage::titleClickSorts()
{
    Scene s;
    TfrmJH_M w;
    showWindow(w);
    setDates(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
    w.query();
    ResultModel *m = w.grid()->result();
    QHeaderView *h = w.grid()->horizontalHeader();
    const int total = m->column("合计金额"), number = m->column("单号");
    const auto click = [&](int c) { emit h->sectionClicked(c); };
    click(total);
    // Ascending by total: 50 (0305), 80 (0310), 100 (0301).
    QCOMPARE(numbers(w), (QStringList{"CG240305-0001", "CG240310-0001", "CG240301-0001"}));
    QCOMPARE(m->headerData(total, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    click(total);
    QCOMPARE(numbers(w), (QStringList{"CG240301-0001", "CG240310-0001", "CG240305-0001"}));
    QCOMPARE(m->headerData(total, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    QVERIFY(m->headerData(total, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    click(number);
    QCOMPARE(numbers(w), (QStringList{"CG240301-0001", "CG240305-0001", "CG240310-0001"}));
    QVERIFY(!m->headerData(total, Qt::Horizontal, Qt::ForegroundRole).isValid());
    // A refresh returns to the list's own order, newest first.
    w.Ref();
    QCOMPARE(numbers(w), (QStringList{"CG240310-0001", "CG240305-0001", "CG240301-0001"}));
}

void TestBillManage::sortOfALongListQueriesAgain()
{
    // More bills than one batch: the list opens with the first batch only, the count is
    // the whole list's, and a title click orders the whole list, not the fetched part.
    Scene s;
    // n is two full batches plus 10. Each bill gets total 1000 - i and nothing paid. Numbers are
    // padded to four digits, so i=0 gives CG240315-0001.
    const int n = ResultModel::BatchSize * 2 + 10;
    {
        // All n rows go in through one transaction committed at the end.
        TransactionGuard g;
        for (int i = 0; i < n; ++i)
            addJh({QStringLiteral("CG240315-%1").arg(i + 1, 4, 10, QLatin1Char('0')), "2024-03-15", s.s1, W1, "掌柜",
                   "系统管理员", "", double(1000 - i), 0});
        g.commit();
    }
    TfrmJH_M w;
    showWindow(w);
    setDates(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
    w.query();
    ResultModel *m = w.grid()->result();
    // Only one batch is fetched at first, yet the count below covers all n bills plus Scene's
    // three March bills.
    QCOMPARE(m->rowCount(), int(ResultModel::BatchSize));
    QTRY_VERIFY(!w.totalsPending());
    QCOMPARE(w.Label1->text(), QStringLiteral("采购数量：%1").arg(n + 3));
    emit w.grid()->horizontalHeader()->sectionClicked(m->column("合计金额"));
    // Scene's bills were inserted before the long run, so they lie past the first batch in default
    // order. 50 and 80 at the top show the sort covers the whole list, not just the fetched rows.
    QCOMPARE(m->text(0, "合计金额"), QStringLiteral("50"));
    QCOMPARE(m->text(1, "合计金额"), QStringLiteral("80"));
    QCOMPARE(m->sortColumn(), m->column("合计金额"));
    emit w.grid()->horizontalHeader()->sectionClicked(m->column("合计金额"));
    // Descending, the first inserted bill (i=0, total 1000) leads.
    QCOMPARE(m->text(0, "合计金额"), QStringLiteral("1000"));
    QCOMPARE(m->sortOrder(), Qt::DescendingOrder);
    m->fetchAll();
    QCOMPARE(m->rowCount(), n + 3);
}

void TestBillManage::detailGrids()
{
    Scene s;
    // Dated 2024-03-18, this bill is the newest, so it is the current row after the query.
    // Quantity 4 with 3 paid.
    const QString num = s.saveReceipt("2024-03-18", "4", "3", false);
    TfrmJH_M w;
    showWindow(w);
    setDates(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
    w.query();
    QCOMPARE(w.currentNumber(), num);
    QCOMPARE(visibleColumns(w.DBGrid2), (QStringList{"商品编码", "商品名称", "规格", "单位", "单价", "数量", "金额"}));
    QCOMPARE(w.DBGrid2->result()->text(0, "数量"), QStringLiteral("4"));
    QCOMPARE(visibleColumns(w.DBGrid5), (QStringList{"付款日期", "付款金额", "付款方式", "付款人"}));
    QCOMPARE(w.DBGrid5->result()->text(0, "付款金额"), QStringLiteral("3"));
    // A click on another bill shows its (empty) details.
    const QModelIndex second = w.grid()->result()->index(1, 0);
    w.grid()->setCurrentIndex(second);
    emit w.grid()->clicked(second);
    QCOMPARE(w.DBGrid2->result()->rowCount(), 0);
    QCOMPARE(w.DBGrid5->result()->rowCount(), 0);
}

// Four receipts of 1, 2, 3 and 4 apples, listed newest first (4 at the top).
struct FourReceipts : Scene
{
    QStringList nums;
    FourReceipts()
    {
        for (int n = 1; n <= 4; ++n)
            nums.prepend(saveReceipt(QStringLiteral("2024-03-1%1").arg(n + 4), QString::number(n), "0", false));
    }
};

QPoint rowCentre(const ResultGrid *g, int row)
{
    // Centre of the row's cell in column 1, in viewport coordinates, for mouse events.
    return g->visualRect(g->result()->index(row, 1)).center();
}

// The bill whose lines the detail grid shows, and their quantity.
QString detailBill(const TfrmBillManage &w) { return w.DBGrid2->result()->text(0, "单号"); }
QString detailCount(const TfrmBillManage &w) { return w.DBGrid2->result()->text(0, "数量"); }

void TestBillManage::firstRowCurrentAfterRefresh()
{
    FourReceipts s;
    TfrmJH_M w;
    showWindow(w);
    setDates(w, QDate(2024, 3, 14), QDate(2024, 3, 31));
    w.query();
    QCOMPARE(numbers(w), s.nums);
    // The third bill clicked, then deleted: the list starts again at its first bill.
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, rowCentre(w.grid(), 2));
    QCOMPARE(w.currentNumber(), s.nums.at(2));
    QCOMPARE(detailCount(w), QStringLiteral("2"));
    w.deleteAction()->trigger();
    QCOMPARE(TestDb::rows("select theDel from UJH where theNum=?", {s.nums.at(2)}), QStringList{"是"});
    // After the deletion the list restarts at its first bill, the quantity-4 one, and its lines
    // are reloaded to match.
    QCOMPARE(w.grid()->currentRowIndex(), 0);
    QCOMPARE(w.currentNumber(), s.nums.at(0));
    QCOMPARE(detailBill(w), s.nums.at(0));
    QCOMPARE(detailCount(w), QStringLiteral("4"));
    // So is a search, and a title click sorting the rows.
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, rowCentre(w.grid(), 1));
    w.query();
    QCOMPARE(w.grid()->currentRowIndex(), 0);
    QCOMPARE(detailBill(w), w.currentNumber());
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, rowCentre(w.grid(), 1));
    // Ascending by number puts the bill saved first, quantity 1 (nums[3]), at the top, and it
    // becomes current.
    emit w.grid()->horizontalHeader()->sectionClicked(w.grid()->result()->column("单号"));
    QCOMPARE(w.grid()->currentRowIndex(), 0);
    QCOMPARE(w.currentNumber(), s.nums.at(3));
    QCOMPARE(detailCount(w), QStringLiteral("1"));
}

void TestBillManage::rightClickMakesRowCurrent()
{
    FourReceipts s;
    TfrmJH_M w;
    showWindow(w);
    setDates(w, QDate(2024, 3, 14), QDate(2024, 3, 31));
    w.query();
    QCOMPARE(detailCount(w), QStringLiteral("4"));
    // A right click on the third bill: it is current and its lines are shown before the
    // pop-up's command runs, which then deletes that bill.
    const QPoint at = rowCentre(w.grid(), 2);
    // Press, context-menu event and release are sent in that order, the way a real right click
    // arrives. The menu event is sent explicitly rather than left to the platform.
    QTest::mousePress(w.grid()->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, w.grid()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(w.grid()->viewport(), &menuEvent);
    QTest::mouseRelease(w.grid()->viewport(), Qt::RightButton, {}, at);
    QVERIFY(w.popupMenu()->isVisible());
    w.popupMenu()->close();
    QCOMPARE(w.currentNumber(), s.nums.at(2));
    QCOMPARE(detailBill(w), s.nums.at(2));
    QCOMPARE(detailCount(w), QStringLiteral("2"));
    w.deleteAction()->trigger();
    // Scene's deleted 0312 has no UJH_List row, because addJh writes only UJH. So the deleted bill
    // from the list must be nums[2] and nothing else.
    QCOMPARE(TestDb::rows("select theNum from UJH_List where theNum in (select theNum from UJH where theDel='是')"),
             QStringList{s.nums.at(2)});
}

// Seven rows, one for each other list type. which picks the window class in eightLists. Each row
// inserts one bill numbered XX-1 dated 2024-03-20.
void TestBillManage::eightLists_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("insert");      // one bill of the type, number XX-1
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QStringList>("lineColumns");
    const QString trade = "(theDate,theNum,myDate,UID,theDel,theHJ,theSJ,AName,WName,UName,IName,Remark,MName) "
                          "values('2024-03-20','XX-1','2024-03-20',1,'否',10,4,'现金','商品仓库','掌柜','u','','')";
    // %1 and %2 add a column and its value. twoWares adds DName with 二号仓库 for the transfer and
    // assembly bills, while oneWare drops both.
    const QString stock = "(theDate,theNum,myDate,theDel,WName,UName,IName,Remark%1) "
                          "values('2024-03-20','XX-1','2024-03-20','否','商品仓库','掌柜','u',''%2)";
    const QString twoWares = stock.arg(",DName", ",'二号仓库'");
    const QString oneWare = stock.arg("", "");
    const QStringList stockLines = {"单号", "商品编码", "商品名称", "规格型号", "单位", "数量", "单价", "金额", "备注"};
    QTest::newRow("sales issue")
        << 1 << "insert into UXS" + trade << "销售出库管理" << "销售数量：1"
        << QStringList{"销售日期", "单号", "客户名称", "联系人", "联系电话", "地址", "合计金额", "收款金额", "应收金额",
                       "仓库名称", "经手人", "录入人", "备注", "预存"}
        << QStringList{"打印销售出库单 &P", "打印全部销售出库单 &A", "打印销售收款单 &K", "打印销售小票 &X", "-",
                       "查看客户信息 &V", "收款 &S", "修改 &M", "-", "删除 &D"}
        << QStringList{"商品编码", "商品名称", "规格型号", "单位", "单价", "折扣", "数量", "金额"};
    QTest::newRow("purchase return")
        << 2 << "insert into UCG_O" + trade << "采购退货管理" << "采购退货数量：1"
        << QStringList{"退货日期", "单号", "供应商", "联系人", "联系电话", "地址", "合计金额", "收款金额", "应收金额",
                       "仓库名称", "经手人", "录入人", "备注"}
        << QStringList{"打印采购退货单 &P", "-", "查看供应商信息 &V", "收款 &S", "-", "删除 &D"}
        << QStringList{"商品编码", "商品名称", "规格", "单位", "数量", "单价", "金额"};
    QTest::newRow("sales return")
        << 3 << "insert into UXS_O" + trade << "销售退货管理" << "销售退货数量：1"
        << QStringList{"退货日期", "单号", "客户名称", "联系人", "联系电话", "地址", "合计金额", "付款金额", "应付金额",
                       "仓库名称", "经手人", "录入人", "备注"}
        << QStringList{"打印销售退货单 &P", "-", "查看客户信息 &V", "付款 &F", "-", "删除 &D"}
        << QStringList{"商品编码", "商品名称", "规格型号", "单位", "数量", "单价", "金额"};
    QTest::newRow("transfer") << 4 << "insert into UDB" + twoWares << "商品调拨管理" << "调拨数量：1"
                              << QStringList{"调拨日期", "单号", "调出仓库", "调入仓库", "经手人", "录入人", "备注"}
                              << QStringList{"打印商品调拨单 &P", "-", "删除 &D"} << stockLines;
    QTest::newRow("loss") << 5 << "insert into UBS" + oneWare << "商品报损管理" << "报损数量：1"
                          << QStringList{"报损日期", "单号", "仓库名称", "经手人", "录入人", "备注"}
                          << QStringList{"打印商品报损单 &P", "-", "删除 &D"} << stockLines;
    QTest::newRow("surplus") << 6 << "insert into UBY" + oneWare << "商品报溢管理" << "报溢数量：1"
                             << QStringList{"报溢日期", "单号", "仓库名称", "经手人", "录入人", "备注"}
                             << QStringList{"打印商品报溢单 &P", "-", "删除 &D"} << stockLines;
    QTest::newRow("assembly") << 7 << "insert into UCZ" + twoWares << "商品拆装管理" << "拆装数量：1"
                              << QStringList{"拆装日期", "单号", "出库仓库", "入库仓库", "经手人", "录入人", "备注"}
                              << QStringList{"打印商品拆装单 &P", "-", "删除 &D"}
                              << QStringList{"单号", "商品编码", "入库商品名称", "规格型号", "单位", "数量", "单价", "金额",
                                             "备注"};
}

void TestBillManage::eightLists()
{
    QFETCH(int, which);
    QFETCH(QString, insert);
    QFETCH(QString, caption);
    QFETCH(QString, count);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, menu);
    QFETCH(QStringList, lineColumns);
    TestDb db("2024-03-20");
    signIn();
    addUnit("甲公司", "供应商");
    Sql::exec(insert);
    std::unique_ptr<TfrmBillManage> w;
    switch (which) {
    case 1: w = std::make_unique<TfrmXS_M>(); break;
    case 2: w = std::make_unique<TfrmCG_O_M>(); break;
    case 3: w = std::make_unique<TfrmXS_O_M>(); break;
    case 4: w = std::make_unique<TfrmDB_M>(); break;
    case 5: w = std::make_unique<TfrmBS_M>(); break;
    case 6: w = std::make_unique<TfrmBY_M>(); break;
    default: w = std::make_unique<TfrmCZ_M>(); break;
    }
    showWindow(*w);
    QCOMPARE(w->windowTitle(), caption);
    // The first filter, whatever it is, is unticked so the inserted bill is listed.
    w->filterBox(w->def().filters.first().caption)->setChecked(false);
    w->query();
    QTRY_VERIFY(!w->totalsPending());
    QCOMPARE(w->Label1->text(), count);
    QCOMPARE(visibleColumns(w->grid()), columns);
    // Every list's menu ends with a separator and the Excel command after the rows given.
    QCOMPARE(menuTexts(w->popupMenu()), menu + QStringList({"-", "Excel &E"}));
    QVERIFY(w->excelButton()->isEnabled());
    QCOMPARE(visibleColumns(w->DBGrid2), lineColumns);
    // A payment grid exists only for the three trade lists (which 1 to 3). DBGrid3 exists only for
    // assembly (7).
    QCOMPARE(w->DBGrid5 != nullptr, which <= 3);
    QCOMPARE(w->DBGrid3 != nullptr, which == 7);
}

void TestBillManage::deleteFromTheList()
{
    Scene s;
    TfrmJH_M w;
    showWindow(w);
    setDates(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
    w.query();
    // The newest March bill is current after the query, so the deletions below act on 0310.
    QCOMPARE(w.currentNumber(), QStringLiteral("CG240310-0001"));

    // No right: no question, nothing changes.
    myD = QStringLiteral("否");
    w.deleteAction()->trigger();
    QVERIFY(Msg::history().isEmpty());
    myD = QStringLiteral("是");

    // Answered No: nothing changes.
    Msg::answerWith(QMessageBox::No);
    w.deleteAction()->trigger();
    QCOMPARE(Msg::history().size(), 1);
    const Msg::Record q = Msg::history().first();
    QCOMPARE(q.text, QStringLiteral("确认要删除吗？该删除将不可恢复！"));
    QCOMPARE(q.caption, QStringLiteral("删除"));
    // The question defaults to No, so a bare Enter keeps the bill.
    QCOMPARE(q.defaultButton, QMessageBox::No);
    QCOMPARE(TestDb::rows("select theDel from UJH where theNum='CG240310-0001'"), QStringList{"否"});

    // Yes: flagged, the list refreshed without it.
    Msg::answerWith(QMessageBox::Yes);
    w.deleteAction()->trigger();
    QCOMPARE(TestDb::rows("select theDel from UJH where theNum='CG240310-0001'"), QStringList{"是"});
    QCOMPARE(numbers(w), (QStringList{"CG240305-0001", "CG240301-0001"}));

    // Listed with "已删除": the command does nothing, not even ask.
    w.filterBox("已删除")->setChecked(true);
    w.query();
    Msg::clearHistory();
    w.deleteAction()->trigger();
    QVERIFY(Msg::history().isEmpty());
}

void TestBillManage::reopenPreStored()
{
    Scene s;
    RecordingTarget printer;
    // A pre-stored receipt of 5 apples with nothing paid; it has no stock posting until it is
    // saved final.
    const QString num = s.saveReceipt("2024-03-19", "5", "0", true);
    TfrmJH_M w;
    showWindow(w);
    setDates(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
    w.query();
    // A posted bill is not re-opened; "修改 &M" says why, and how to correct it.
    QVERIFY(w.grid()->selectRowWhere("单号", "CG240305-0001"));
    // 0305 was written without theYC, so it defaults to 否 and counts as posted. No editor is
    // created for it.
    QVERIFY(!w.createEditor());
    Msg::clearHistory();
    w.editAction()->trigger();
    QCOMPARE(Msg::history().size(), 1);
    QCOMPARE(Msg::lastText(), QStringLiteral("单号 CG240305-0001 已过账，不能修改！只有预存单可以修改；"
                                             "已过账的单据请删除后重新录入。"));
    Msg::clearHistory();
    QVERIFY(w.grid()->selectRowWhere("单号", num));
    // The pre-stored bill does re-open. Cell (1,6) of the editor grid holds its quantity 5.
    std::unique_ptr<TfrmBillEntry> e(w.createEditor());
    QVERIFY(e);
    e->show();
    QVERIFY(QTest::qWaitForWindowActive(e.get()));
    QCOMPARE(e->StringGrid1->text(1, 6), QStringLiteral("5"));
    QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
    // Saving must raise no message; if one appears, its text is shown in the failure.
    QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));
    // Saved final and posted once; the list shows it as posted.
    QCOMPARE(TestDb::rows("select theYC from UJH where theNum=?", {num}), QStringList{"否"});
    // Stock of 5 and a single SList row show the bill was posted once on saving, not also at the
    // pre-store.
    QCOMPARE(TestDb::rows("select theCount from UKC where SID=?", {s.apple}), QStringList{"5"});
    QCOMPARE(TestDb::count("SList", "theNum=?", {num}), 1);
    QVERIFY(w.grid()->selectRowWhere("单号", num));
    // The list already shows the saved bill as posted, and it can no longer be re-opened.
    QCOMPARE(w.grid()->currentText("预存"), QStringLiteral("否"));
    QVERIFY(!w.createEditor());
    // A deleted bill is listed with "已删除" only.
    w.filterBox("已删除")->setChecked(true);
    w.query();
    QVERIFY(w.grid()->selectRowWhere("单号", "CG240312-0001"));
    Msg::clearHistory();
    w.editAction()->trigger();
    QCOMPARE(Msg::lastText(), QStringLiteral("单号 CG240312-0001 已删除，不能修改！"));
}

QTEST_MAIN(TestBillManage)
#include "tst_bill_manage.moc"
