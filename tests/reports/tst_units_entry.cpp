// Goods in several units on bills: a barcode scanned into every goods-line grid, the unit
// chosen on a line with its price, and the books kept in the base unit whatever was keyed:
// stock, ledger, cost under each method, daily totals, statistics, deletion, re-editing
// and the printed bill.
#include "bills/bill_fixture.h"
#include "bills/entry/entry_totals.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/sales_issue_service.h"
#include "bills/entry/tfrm_bs_in.h"
#include "bills/entry/tfrm_by_in.h"
#include "bills/entry/tfrm_cg_o_in.h"
#include "bills/entry/tfrm_cz_in.h"
#include "bills/entry/tfrm_db_in.h"
#include "bills/entry/tfrm_jh_in.h"
#include "bills/entry/tfrm_xs_in.h"
#include "bills/entry/tfrm_xs_o_in.h"
#include "bills/manage/bill_deletion.h"
#include "masterdata/goods_service.h"
#include "posting/num_text.h"
#include "posting/print/tfrm_dm_print.h"
#include "reports/bill_statistics.h"
#include "reports/goods_ledger.h"
#include "reports/stock_query.h"
#include "reports/tfrm_kc.h"
#include "reports/tfrm_slist.h"
#include "ui/result_grid.h"
#include "ui/result_model.h"
#include "reports/period_report.h"
#include "support/test_db.h"

#include <QMenu>

using namespace BillFixture;

namespace {

// The carton barcode is registered on the carton unit and the bottle barcode on the goods itself
// in addCola, so scanning either one selects the cola and also fixes the unit of the new line.
const QString kCarton = QStringLiteral("16901234567899");
const QString kBottle = QStringLiteral("6901234567892");

// Cola in bottles (purchase 2, sales 3) with a carton of 24 that has its own sales price 66.
qint64 addCola()
{
    GoodsInput in;
    in.code = QStringLiteral("K1");
    in.name = QStringLiteral("可乐");
    in.unit = QStringLiteral("瓶");
    in.purchase = QStringLiteral("2");
    in.sales = QStringLiteral("3");
    in.barcode = kBottle;
    // Each unit entry gives the unit name, its factor in bottles, its barcode, an empty field and
    // the carton's own sales price; no carton purchase price is given, so purchase-side grids
    // price a carton at 24 × 2 = 48, as scanInEveryGrid_data expects.
    in.units = {{QStringLiteral("箱"), QStringLiteral("24"), kCarton, QString(), QStringLiteral("66")}};
    // Saving with id 0 and taking .id gives the goods id that the bill lines below refer to.
    return GoodsService::save(0, in).id;
}

// Builds a keyed bill line whose amount is quantity × price formatted by numText, for example 3
// cartons at 48 give "144"; the factor text is what the services use to book the line in bottles.
EntryLine line(int row, qint64 goods, const QString &unit, const QString &factor, const QString &quantity,
               const QString &price)
{
    EntryLine l;
    l.row = row;
    l.goodsId = goods;
    l.unit = unit;
    l.factor = factor;
    l.quantity = quantity;
    l.price = price;
    // The amount below is quantity × price and does not apply this discount field.
    l.discount = QStringLiteral("100");
    l.amount = numText(EntryTotals::number(quantity) * EntryTotals::number(price));
    return l;
}

// The grid pointer belongs to the dialog, so it is only usable while the dialog owned here is
// alive.
struct Window
{
    std::unique_ptr<QDialog> dialog;
    BillGrid *grid = nullptr;
};

// The four trading bills share TfrmBillEntry and the three stock bills share TfrmStockBillEntry;
// every other tag opens the assembly form. The dialog is shown before the grid is used.
Window open(const QString &tag)
{
    Window w;
    if (tag == "jh" || tag == "cgth" || tag == "xs" || tag == "xsth") {
        TfrmBillEntry *b = tag == "jh" ? static_cast<TfrmBillEntry *>(new TfrmJH_In)
                           : tag == "cgth" ? static_cast<TfrmBillEntry *>(new TfrmCG_O_In)
                           : tag == "xs"   ? static_cast<TfrmBillEntry *>(new TfrmXS_In)
                                           : static_cast<TfrmBillEntry *>(new TfrmXS_O_In);
        w.dialog.reset(b);
        w.grid = b->StringGrid1;
    } else if (tag == "db" || tag == "bs" || tag == "by") {
        TfrmStockBillEntry *s = tag == "db"   ? static_cast<TfrmStockBillEntry *>(new TfrmDB_In)
                                : tag == "bs" ? static_cast<TfrmStockBillEntry *>(new TfrmBS_In)
                                              : static_cast<TfrmStockBillEntry *>(new TfrmBY_In);
        w.dialog.reset(s);
        w.grid = s->StringGrid1;
    } else {
        auto *cz = new TfrmCZ_In;
        w.dialog.reset(cz);
        // "cz" takes the assembly form's first grid (goods out) and any other tag, here "czrk",
        // its second grid (goods in).
        w.grid = tag == "cz" ? cz->StringGrid1 : cz->StringGrid2;
    }
    w.dialog->show();
    return w;
}

// Joins the goods code, unit, price, quantity, amount and rate cells of one line with '|', so a
// single comparison checks the whole line; the rate is the unit's factor, 24 for a carton and 1
// for a bottle.
QString lineText(BillGrid *g, int line)
{
    const BillGrid::Layout &l = g->layout();
    return QStringList{g->text(line, 1), g->text(line, l.unitColumn), g->text(line, l.priceColumn),
                       g->text(line, l.quantityColumn), g->text(line, l.amountColumn), g->text(line, l.rateColumn)}
        .join('|');
}

} // namespace

class TstUnitsEntry : public QObject
{
    Q_OBJECT

private slots:
    // Sets the flags myFKC, myJH1 and myXS1 before each test and makes every message box answer Ok
    // with an empty history, so Msg::history() later holds only what the test itself raised.
    void init()
    {
        myFKC = true;
        myJH1 = true;
        myXS1 = true;
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
    }
    void cleanup() { myFKC = false; }

    // Sales grids price a carton with its own sales price 66 and a bottle at 3; every other grid
    // uses the purchase price, 48 for a carton (24 × 2) and 2 for a bottle.
    void scanInEveryGrid_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("carton");   // price of a carton
        QTest::addColumn<QString>("bottle");   // price of a bottle
        QTest::newRow("purchase receipt") << "jh" << "48" << "2";
        QTest::newRow("purchase return") << "cgth" << "48" << "2";
        QTest::newRow("sales issue") << "xs" << "66" << "3";
        QTest::newRow("sales return") << "xsth" << "66" << "3";
        QTest::newRow("transfer") << "db" << "48" << "2";
        QTest::newRow("loss") << "bs" << "48" << "2";
        QTest::newRow("surplus") << "by" << "48" << "2";
        QTest::newRow("assembly, goods out") << "cz" << "48" << "2";
        QTest::newRow("assembly, goods in") << "czrk" << "48" << "2";
    }
    // A carton scanned twice counts 2 cartons on one line; the bottle's barcode puts a
    // line in bottles; no lookup dialog opens.
    void scanInEveryGrid()
    {
        QFETCH(QString, tag);
        QFETCH(QString, carton);
        QFETCH(QString, bottle);
        TestDb db;
        signIn();
        addCola();
        Window w = open(tag);
        BillGrid *g = w.grid;
        enterInCell(g, 1, 1, kCarton);
        QCOMPARE(lineText(g, 1), QStringList({"K1", "箱", carton, "1", carton, "24"}).join('|'));
        QCOMPARE(g->currentLine(), 2);
        enterInCell(g, 2, 1, kCarton);
        const QString two = numText(2 * carton.toDouble());
        QCOMPARE(lineText(g, 1), QStringList({"K1", "箱", carton, "2", two, "24"}).join('|'));
        QVERIFY(!g->hasGoods(2));
        enterInCell(g, 2, 1, kBottle);
        QCOMPARE(lineText(g, 2), QStringList({"K1", "瓶", bottle, "1", bottle, "1"}).join('|'));
        // No message and no modal window means each barcode was resolved without a lookup dialog.
        QVERIFY(Msg::history().isEmpty());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // The unit cell offers the goods' units; the chosen unit brings its recalled price.
    void unitChosenOnALine()
    {
        TestDb db;
        signIn();
        const qint64 cola = addCola();
        const qint64 supplier = addUnit(QStringLiteral("饮料批发"), QStringLiteral("供应商"));
        // An earlier receipt of 1 carton at 50 from this supplier gives the entry form a price to
        // recall.
        EntryBill earlier = tradingBill(supplier, cola, QStringLiteral("0"));
        earlier.lines = {line(1, cola, "箱", "24", "1", "50")};
        QVERIFY(!PurchaseReceiptService::save(earlier).isEmpty());

        TfrmJH_In w;
        w.show();
        // The supplier's name and its id in Lab_Units select whose earlier prices are recalled.
        w.Edit1->setText(QStringLiteral("饮料批发"));
        w.Lab_Units = QString::number(supplier);
        BillGrid *g = w.StringGrid1;
        // Entering the goods code starts the line in bottles, so the recalled carton price is
        // divided down: 50 / 24 = 2.0833 to four decimals.
        enterInCell(g, 1, 1, QStringLiteral("K1"));
        // Recalled in bottles from the carton line: 50 / 24.
        QCOMPARE(lineText(g, 1), QStringLiteral("K1|瓶|2.0833|1|2.0833|1"));
        QStringList offered;
        // The single shot runs once the unit menu is open as the active popup. It records the
        // offered texts, picks the last one (the carton) and closes the menu. If no popup opens,
        // nothing is recorded and the comparison below fails.
        QTimer::singleShot(0, [&offered] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                offered.append(a->text());
            menu->actions().last()->trigger();
            menu->close();
        });
        g->setCurrent(1, g->layout().unitColumn);
        // Space in the unit column opens the menu of units.
        keyInGrid(g, Qt::Key_Space);
        QCOMPARE(offered, (QStringList{"瓶", "箱（24瓶）"}));
        g->setText(1, g->layout().quantityColumn, "3");
        // After the quantity is changed, the key release recomputes the line in the chosen unit:
        // the carton price 50 × 3 = 150.
        g->applyKeyRelease(1);
        QCOMPARE(lineText(g, 1), QStringLiteral("K1|箱|50|3|150|24"));
        QCOMPARE(w.Edit2->text(), QStringLiteral("150"));
        // 3 cartons × 24 = 72 bottles.
        QCOMPARE(w.Edit6->text(), QStringLiteral("72"));   // the total quantity in bottles
    }

    void booksInBaseUnit_data()
    {
        QTest::addColumn<QString>("method");
        // Bought: 24 bottles at 2 and 12 at 2.5. The moving average is (48 + 30) / 36 = 2.1667,
        // first in keeps the older 2, last in keeps 2.5, highest gives 2.5, lowest gives 2, and
        // the purchase-price method gives the later line's 2.5.
        QTest::addColumn<QString>("cost");   // cost after 1 carton at 48 and 12 bottles at 2.5
        QTest::newRow("moving average") << "移动加权平均" << "2.1667";
        QTest::newRow("first in") << "先进先出" << "2";
        QTest::newRow("last in") << "后进先出" << "2.5";
        QTest::newRow("highest") << "最高单价" << "2.5";
        QTest::newRow("lowest") << "最低单价" << "2";
        QTest::newRow("purchase price") << "采购单价" << "2.5";
    }
    // A carton and bottles bought, a carton and bottles sold: every book in bottles; the
    // sale deleted again reverses exactly.
    void booksInBaseUnit()
    {
        QFETCH(QString, method);
        QFETCH(QString, cost);
        TestDb db;
        signIn();
        myCB = method;
        myFKC = false;   // the sale is checked against the stock in bottles
        const qint64 cola = addCola();
        const qint64 supplier = addUnit(QStringLiteral("饮料批发"), QStringLiteral("供应商"));
        const qint64 customer = addUnit(QStringLiteral("小卖部"), QStringLiteral("客户"));
        const QString w = QStringLiteral("商品仓库");

        EntryBill buy = tradingBill(supplier, cola, QStringLiteral("0"));
        buy.lines = {line(1, cola, "箱", "24", "1", "48"), line(2, cola, "瓶", "1", "12", "2.5")};
        const QString bought = PurchaseReceiptService::save(buy);
        // Each line is stored per bottle (a carton: price 48 / 24 = 2, count 24) next to the keyed
        // unit name, rate, count and price.
        QCOMPARE(TestDb::rows("select thePrice,theCount,theSum,theUName,theRate,theUCount,theUPrice from UJH_List order by theBH"),
                 (QStringList{"2|24|48|箱|24|1|48", "2.5|12|30|瓶|1|12|2.5"}));
        // 24 + 12 = 36 bottles and 48 + 30 = 78 in total.
        QCOMPARE(TestDb::rows("select theCount,theHJ from UJH"), QStringList{"36|78"});
        QCOMPARE(TestDb::rows("select theCount,theCB from UKC"), QStringList{"36|" + cost});

        EntryBill sell = tradingBill(customer, cola, QStringLiteral("0"));
        sell.lines = {line(1, cola, "箱", "24", "1", "66"), line(2, cola, "瓶", "1", "5", "3")};
        const QString sold = SalesIssueService::save(sell);
        QVERIFY(!sold.isEmpty());
        // Both sale lines carry the method's cost per bottle in theJJ, while theUCount and
        // theUName keep what was keyed.
        QCOMPARE(TestDb::rows("select theCount,theJJ,theUCount,theUName from UXS_List order by theBH"),
                 (QStringList{"24|" + cost + "|1|箱", "5|" + cost + "|5|瓶"}));
        // One stock row per line with the running stock 24, 36, 12 and 7. The carton sale's
        // per-bottle price is 66 / 24 = 2.75.
        QCOMPARE(TestDb::rows("select theType,ICount,OCount,SPrice,WCount from SList order by ID"),
                 (QStringList{"采购入库|24|0|2|24", "采购入库|12|0|2.5|36", "销售出库|0|24|2.75|12", "销售出库|0|5|3|7"}));
        // 36 − 24 − 5 = 7 bottles left.
        QCOMPARE(TestDb::rows("select theCount from UKC"), QStringList{"7"});

        // Daily totals and statistics count bottles.
        const QHash<QString, QVariantMap> day =
            PeriodReport::totals(PeriodReport::Day, {QStringLiteral("2024-03-05")}, {});
        const QVariantMap t = day.value(QStringLiteral("2024-03-05"));
        // CG4 holds the 36 bottles bought, XS1 the sales amount 66 + 5 × 3 = 81, and XS4 the 24 +
        // 5 = 29 bottles sold.
        QCOMPARE(t.value("CG4").toDouble(), 36.0);
        QCOMPARE(t.value("XS1").toDouble(), 81.0);
        QCOMPARE(t.value("XS4").toDouble(), 29.0);
        const BillStatistics::Kind &k = BillStatistics::kind(BillStatistics::Sales);
        // Grouping sales by goods name gives one row for the cola, with 29 bottles and amount 81.
        const QStringList stats = TestDb::rows(
            BillStatistics::statement(k, BillStatistics::grouping(k, QStringLiteral("商品名称")), QString()));
        QVERIFY2(stats.size() == 1 && stats.first().contains("|29|81"), qPrintable(stats.join(';')));

        // Deleting the sale reverses bottle for bottle.
        QVERIFY(BillDeletion::remove(BillKind::XS, sold));
        QCOMPARE(TestDb::rows("select theCount from UKC"), QStringList{"36"});
        QCOMPARE(TestDb::rows("select theType,ICount,OCount from SList where theType like '%删除' order by ID"),
                 (QStringList{"销售出库删除|24|0", "销售出库删除|5|0"}));
        Q_UNUSED(bought);
    }

    // The stock query and the goods ledger show the stock in the goods' own units; goods
    // with one unit show it in that unit; the column sorts and exports as shown.
    void stockShownInUnits()
    {
        TestDb db;
        signIn();
        const qint64 cola = addCola();
        // The pen has one unit only, so its stock shows in that single unit.
        const qint64 pen = addGoods(QStringLiteral("P1"), QStringLiteral("笔"), 1, 2);
        const qint64 supplier = addUnit(QStringLiteral("饮料批发"), QStringLiteral("供应商"));
        EntryBill buy = tradingBill(supplier, cola, QStringLiteral("0"));
        // The cola receives 3 × 24 + 5 = 77 bottles; the pen receives 4 at factor 1.
        buy.lines = {line(1, cola, "箱", "24", "3", "48"), line(2, cola, "瓶", "1", "5", "2"),
                     line(3, pen, "箱", "1", "4", "1")};
        QVERIFY(!PurchaseReceiptService::save(buy).isEmpty());

        TfrmKC w;
        w.query();
        ResultModel *m = w.grid()->result();
        QCOMPARE(m->rowCount(), 2);
        QStringList shown;
        // Each row gives the count in base units, the shown units text and the units column's
        // Qt::UserRole data. That data must equal the shown text.
        for (int r = 0; r < m->rowCount(); ++r)
            shown << m->text(r, "库存数量") + "=" + m->text(r, StockQuery::unitsCountCaption())
                         + "=" + m->data(m->index(r, m->column(StockQuery::unitsCountCaption())), Qt::UserRole).toString();
        // Sorted, because only the rows' content is checked, not their order.
        shown.sort();
        // 77 bottles show as 3 cartons and 5 bottles.
        QCOMPARE(shown, (QStringList{"4=4箱=4箱", "77=3箱5瓶=3箱5瓶"}));

        TfrmSList ledger;
        ledger.goodsId = cola;
        ledger.show();
        ResultModel *l = ledger.grid()->result();
        // One ledger row per purchase line, each with the running stock in units: 72 bottles after
        // the first line, 77 after the second.
        QCOMPARE(l->rowCount(), 2);
        QCOMPARE(l->text(0, GoodsLedger::unitsCountCaption()), QStringLiteral("3箱"));
        QCOMPARE(l->text(1, GoodsLedger::unitsCountCaption()), QStringLiteral("3箱5瓶"));
    }

    // A pre-stored bill re-opened and the printed bill show the lines as keyed; a file's
    // lines from before units read as base-unit lines.
    void keyedOnReEditAndPrint()
    {
        TestDb db;
        signIn();
        const qint64 cola = addCola();
        const qint64 supplier = addUnit(QStringLiteral("饮料批发"), QStringLiteral("供应商"));
        EntryBill buy = tradingBill(supplier, cola, QStringLiteral("0"));
        buy.preStore = true;
        buy.lines = {line(1, cola, "箱", "24", "2", "48"), line(2, cola, "瓶", "1", "3", "2")};
        const QString num = PurchaseReceiptService::save(buy);
        // A line written with only the columns from before units (price 1.5, count 4) is added to
        // the bill as its third line.
        Sql::exec("insert into UJH_List(theNum,SID,thePrice,theCount,theSum,Remark,theBH) values(?,?,1.5,4,6,'',3)",
                  {num, cola});
        EntryBill back;
        QVERIFY(PurchaseReceiptService::load(num, &back));
        QCOMPARE(back.lines.size(), 3);
        // Re-opening gives back what was keyed, 2 cartons at 48, not 48 bottles at 2.
        QCOMPARE(QStringList({back.lines[0].unit, back.lines[0].factor, back.lines[0].quantity, back.lines[0].price}),
                 (QStringList{"箱", "24", "2", "48"}));
        // The line without unit columns reads back as bottles with factor 1.
        QCOMPARE(QStringList({back.lines[2].unit, back.lines[2].factor, back.lines[2].quantity, back.lines[2].price}),
                 (QStringList{"瓶", "1", "4", "1.5"}));

        // The recording target collects the print jobs, and the test reads their texts from it.
        RecordingTarget printer;
        TfrmDMPrint::PrintIn_CG(num);
        QCOMPARE(printer.jobs.size(), 1);
        // Unit, price, quantity and amount of each line as keyed; the total quantity in bottles.
        const QString texts = printer.jobs.first().texts.join(' ');
        // 48 × 2 = 96, 2 × 3 = 6 and 1.5 × 4 = 6, each line with the unit it was keyed in.
        QVERIFY2(texts.contains("可乐  箱 48 2 96") && texts.contains("可乐  瓶 2 3 6") && texts.contains("可乐  瓶 1.5 4 6"),
                 qPrintable(texts));
    }
};

QTEST_MAIN(TstUnitsEntry)
#include "tst_units_entry.moc"
