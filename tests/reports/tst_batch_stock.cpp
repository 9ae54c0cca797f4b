// The batch stock query and the near-expiry alarm: the batches with stock of live batch
// goods, earliest expiry first, with days left and value at cost; the near-expiry filter by
// the shop's days ahead; the ledger of one batch with its own running stock.
#include "masterdata/goods_service.h"
#include "posting/tfrm_dm.h"
#include "reports/batch_stock.h"
#include "reports/goods_ledger.h"
#include "reports/tfrm_batch_stock.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/result_grid.h"
#include "ui/result_model.h"

#include <QCheckBox>
#include <QLabel>
#include <QSqlQuery>
#include <tuple>
#include <QTest>

namespace {

struct Shop
{
    TestDb db;
    qint64 milk = 0, towel = 0;

    Shop()
    {
        myExpDays = 30;
        myCKList.clear();
        const auto goods = [](const char *code, const char *name) {
            return Sql::exec("insert into SShop(theNum,theName,theType,theStand,theUnit,theJH,theXS,theZK,thePY,Remark,"
                             "theState,theDel) values(?,?,'','','盒',2,5,100,'','','启用','否')",
                             {QString::fromUtf8(code), QString::fromUtf8(name)})
                .lastInsertId()
                .toLongLong();
        };
        milk = goods("M001", "牛奶");
        towel = goods("T001", "毛巾");
        GoodsService::setBatchKept(int(milk), true, 0);
        const QString w = QStringLiteral("商品仓库");
        // Working date 2024-03-05: A expires in 10 days, B has expired, C in a year, D is empty.
        for (const auto &[ph, expiry, count] :
             {std::tuple{"A", "2024-03-15", 4.0}, std::tuple{"B", "2024-03-01", 2.0}, std::tuple{"C", "2025-03-05", 6.0},
              std::tuple{"D", "2024-03-10", 0.0}}) {
            const StockBatch b{QString::fromUtf8(ph), QString(), QString::fromUtf8(expiry)};
            TfrmDM::KC_Up(w, milk, count + 1, b);
            TfrmDM::SaveSList(QStringLiteral("采购入库"), QStringLiteral("CG-1"), w, milk, count + 1, 0, 2, b.number);
            TfrmDM::KC_Do(w, milk, 1, b);
            TfrmDM::SaveSList(QStringLiteral("销售出库"), QStringLiteral("XS-1"), w, milk, 0, 1, 5, b.number);
        }
        TfrmDM::KC_Up(w, towel, 3);
        Sql::exec("update UKC set theCB=2");
    }
};

QStringList column(ResultModel *m, const QString &field)
{
    m->fetchAll();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out.append(m->text(r, field));
    return out;
}

} // namespace

class TstBatchStock : public QObject
{
    Q_OBJECT

private slots:
    void listAndNearExpiry()
    {
        Shop s;
        TfrmBatchStock w;
        w.query();
        ResultModel *m = w.grid()->result();
        QCOMPARE(column(m, QStringLiteral("批号")), QStringList({"B", "A", "C"}));
        QCOMPARE(column(m, BatchStock::daysLeftCaption()), QStringList({"-4", "10", "365"}));
        QCOMPARE(column(m, QStringLiteral("金额")), QStringList({"4", "8", "12"}));
        QTRY_VERIFY(!w.totalsPending());
        QVERIFY(w.footer()->text().endsWith(QStringLiteral("3")));

        QVERIFY(BatchStock::due());
        w.showNearExpiry();
        QCOMPARE(column(w.grid()->result(), QStringLiteral("批号")), QStringList({"B", "A"}));
        myExpDays = 5;
        QVERIFY(BatchStock::due());   // B has expired
        Sql::exec("update UBatch set theCount=0 where thePH='B'");
        QVERIFY(!BatchStock::due());
    }

    // The ledger of one batch: its rows only, with its own stock after each.
    void batchLedger()
    {
        Shop s;
        QSqlQuery q = Sql::exec(GoodsLedger::statement(QStringLiteral("商品仓库"), false, true, true),
                                GoodsLedger::values(s.milk, QStringLiteral("商品仓库"), QStringLiteral("C"), true));
        QStringList rows;
        while (q.next())
            rows.append(q.value(QStringLiteral("批号")).toString() + QLatin1Char('|')
                        + q.value(QStringLiteral("批次结存")).toString());
        QCOMPARE(rows, QStringList({"C|7", "C|6"}));
    }
};

QTEST_MAIN(TstBatchStock)
#include "tst_batch_stock.moc"
