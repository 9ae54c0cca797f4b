// The batch columns of the bill windows, driven as a user drives them: shown only while a
// line holds goods kept by batch; a receipt proposes the expiry from the production date;
// a sale proposes the earliest expiry and, when one batch is not enough, takes several at
// the save; an expired batch is asked about before it leaves.
#include "bill_fixture.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/tfrm_jh_in.h"
#include "bills/entry/tfrm_xs_in.h"
#include "masterdata/goods_service.h"
#include "support/test_db.h"

#include <QPushButton>

using namespace BillFixture;

namespace {

// The sales grid: 批号, 生产日期, 有效期至 after the hidden key, purchase price and rate.
constexpr int kSaleBatch = 13;
// The purchase grid: after the hidden key and rate.
constexpr int kBuyBatch = 11;

struct Shop
{
    TestDb db;
    RecordingTarget printer;
    qint64 supplier = 0, customer = 0, milk = 0, towel = 0;

    Shop()
    {
        signIn();
        myM = QStringLiteral("是");
        myFKC = false;
        supplier = addUnit(QStringLiteral("甲公司"), QStringLiteral("供应商"));
        customer = addUnit(QStringLiteral("乙商行"), QStringLiteral("客户"));
        milk = addGoods(QStringLiteral("M001"), QStringLiteral("牛奶"), 2, 5);
        towel = addGoods(QStringLiteral("T001"), QStringLiteral("毛巾"), 2, 5);
        setStock(QStringLiteral("商品仓库"), towel, 10, 2);
        GoodsService::setBatchKept(int(milk), true, 180);
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
    }

    void receive(const QString &batch, const QString &expiry, double quantity)
    {
        EntryBill b = tradingBill(supplier, milk, QStringLiteral("0"));
        EntryLine l = goodsLine(milk);
        l.quantity = QString::number(quantity);
        l.amount = QString::number(quantity * 2);
        l.batch = batch;
        l.expiry = expiry;
        b.lines = {l};
        QVERIFY(!PurchaseReceiptService::save(b).isEmpty());
    }

    template <class W> std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>();
        w->show();
        QApplication::setActiveWindow(w.get());
        [&] { QVERIFY(QTest::qWaitForWindowActive(w.get())); }();
        return w;
    }
};

} // namespace

class TstBatchEntry : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Msg::setResponder({}); }

    // Plain goods show no batch columns; batch goods do, and take batch and dates on their
    // line only. The production date and the shelf life propose the expiry; the receipt
    // posts the batch.
    void receiptTakesBatch()
    {
        Shop s;
        auto w = s.open<TfrmJH_In>();
        BillGrid *g = w->StringGrid1;
        enterInCell(g, 1, 1, QStringLiteral("T001"));
        QVERIFY(g->isColumnHidden(kBuyBatch));
        QVERIFY(!g->accepts(1, kBuyBatch, QLatin1Char('A')));
        enterInCell(g, 2, 1, QStringLiteral("M001"));
        QVERIFY(!g->isColumnHidden(kBuyBatch) && !g->isColumnHidden(kBuyBatch + 2));
        QVERIFY(g->accepts(2, kBuyBatch, QLatin1Char('A')));
        QVERIFY(!g->accepts(1, kBuyBatch, QLatin1Char('A')));
        // Enter passes through the batch cells of the batch line only.
        g->setCurrent(1, 6);
        keyInGrid(g, Qt::Key_Return);
        QCOMPARE(g->currentLine(), 2);
        g->setCurrent(2, 6);
        keyInGrid(g, Qt::Key_Return);
        QCOMPARE(g->currentColumn(), kBuyBatch);
        enterInCell(g, 2, kBuyBatch, QStringLiteral("L24"));
        enterInCell(g, 2, kBuyBatch + 1, QStringLiteral("2024-03-01"));
        QCOMPARE(g->text(2, kBuyBatch + 2), QStringLiteral("2024-08-28"));
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        QCOMPARE(TestDb::rows("select thePH, theMade, theExpire, theCount from UBatch where SID=?", {s.milk}),
                 QStringList{"L24|2024-03-01|2024-08-28|1"});
        // Deleting the batch line hides the columns again.
        g->clearAll();
        QVERIFY(g->isColumnHidden(kBuyBatch));
    }

    // B expires before A: a sale of 3 proposes B; of 7, both ("先到期先出"), split at the save.
    void saleProposesEarliestExpiry()
    {
        Shop s;
        s.receive(QStringLiteral("A"), QStringLiteral("2024-09-01"), 5);
        s.receive(QStringLiteral("B"), QStringLiteral("2024-06-01"), 5);
        auto w = s.open<TfrmXS_In>();
        BillGrid *g = w->StringGrid1;
        enterInCell(g, 1, 1, QStringLiteral("M001"));
        QCOMPARE(g->text(1, kSaleBatch), QStringLiteral("B"));
        QCOMPARE(g->text(1, kSaleBatch + 2), QStringLiteral("2024-06-01"));
        g->setCurrent(1, 7);
        typeInGrid(g, QStringLiteral("7"));
        QCOMPARE(g->text(1, kSaleBatch), BillGrid::autoBatchText());
        keyInGrid(g, Qt::Key_Return);
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        QCOMPARE(TestDb::rows("select thePH, theCount from UXS_List order by theBH"), QStringList({"B|5", "A|2"}));
    }

    // Only an expired batch left: the user is asked; "否" saves nothing, "是" saves.
    void expiredBatchIsAsked_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("declined") << false;
        QTest::newRow("confirmed") << true;
    }
    void expiredBatchIsAsked()
    {
        QFETCH(bool, yes);
        Shop s;
        s.receive(QStringLiteral("OLD"), QStringLiteral("2024-02-01"), 5);
        auto w = s.open<TfrmXS_In>();
        BillGrid *g = w->StringGrid1;
        enterInCell(g, 1, 1, QStringLiteral("M001"));
        QCOMPARE(g->text(1, kSaleBatch), QStringLiteral("OLD"));
        QStringList asked;
        Msg::setResponder([&asked, yes](const Msg::Record &r) {
            if (r.buttons & QMessageBox::Yes) {
                asked.append(r.text);
                return yes ? QMessageBox::Yes : QMessageBox::No;
            }
            return QMessageBox::Ok;
        });
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        QCOMPARE(asked, QStringList{"商品 M001 牛奶 的批号 OLD 已于 2024-02-01 过期，确定仍要出库吗？"});
        QCOMPARE(TestDb::count("UXS"), yes ? 1 : 0);
    }
};

QTEST_MAIN(TstBatchEntry)
#include "tst_batch_entry.moc"
