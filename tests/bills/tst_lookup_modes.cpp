// The lookups for every mode tag: how a goods pick fills a line, which goods and units
// are offered, and the goods dialog's title-click sort.
#include "bill_fixture.h"
#include "bills/entry/lookup_modes.h"
#include "bills/entry/tfrm_find_shop.h"
#include "support/test_db.h"
#include "ui/result_grid.h"

#include <QHeaderView>

using namespace BillFixture;

class TstLookupModes : public QObject
{
    Q_OBJECT

    static QStringList names(const LookupStatement &s, const QString &column)
    {
        // Runs the statement's text with its bound values and collects one named column from every
        // row in the order the query returns them, so each comparison below also checks the order.
        QSqlQuery q = Sql::exec(s.text, s.values);
        QStringList out;
        while (q.next())
            out.append(q.value(column).toString());
        return out;
    }

private slots:
    void goodsLineCells_data()
    {
        QTest::addColumn<QString>("tag");
        // An "ID" entry stands for the id of the goods added in the test, which is only known once
        // addGoods has run.
        QTest::addColumn<QStringList>("cells");   // columns 5 to 12; the unit's rate 1 is the last hidden one
        // Shared by jh, cgth and the five stock tags: the pick's "6" lands in columns 5 and 7, "r"
        // in 8, the goods id in 9 and the rate 1 in column 10, leaving 11 and 12 empty.
        const QStringList purchase = {"6", "1", "6", "r", "ID", "1", "", ""};
        QTest::newRow("jh") << "jh" << purchase;
        QTest::newRow("cgth") << "cgth" << purchase;
        // The sales line uses all eight columns: it starts from the pick's "10" and "80", puts the
        // pick's "6" in column 11, and puts the rate 1 in column 12 instead of column 10.
        QTest::newRow("xs") << "xs" << QStringList{"10", "80", "1", "8", "r", "ID", "6", "1"};
        // A sales return follows the purchase layout but takes the pick's "10" where purchase
        // takes "6".
        QTest::newRow("xsth") << "xsth" << QStringList{"10", "1", "10", "r", "ID", "1", "", ""};
        for (const char *t : {"db", "bs", "by", "cz", "czrk"})
            QTest::newRow(t) << t << purchase;
        // An unknown tag fills none of the columns, so the column 1 check below is skipped for it.
        QTest::newRow("unknown tag") << "zz" << QStringList{"", "", "", "", "", "", "", ""};
    }
    void goodsLineCells()
    {
        QFETCH(QString, tag);
        QFETCH(QStringList, cells);
        TestDb db;
        myJH1 = myXS1 = true;   // no earlier bill: the list price all the same
        const qint64 id = addGoods(QStringLiteral("G1"), QStringLiteral("货"), 6, 10, 80, QStringLiteral("r"));
        GoodsPick g{id, "G1", "货", "大号", "箱", "r", "6", "10", "80"};
        // Unit 0 means there is no unit whose earlier bills could be recalled.
        const QMap<int, QString> c = LookupModes::goodsLineCells(tag, g, 0);
        for (int col = 5; col <= 12; ++col)
            QCOMPARE(c.value(col), cells.at(col - 5) == "ID" ? QString::number(id) : cells.at(col - 5));
        if (!cells.first().isEmpty())
            QCOMPARE(c.value(1), QStringLiteral("G1"));
        // Only the tags starting with "cz" ("cz" and "czrk") leave the totals alone after a pick;
        // every other tag updates them.
        QCOMPARE(LookupModes::goodsPickUpdatesTotals(tag), !tag.startsWith("cz"));
    }

    void recalledPrice()
    {
        TestDb db;
        myJH1 = true;
        const qint64 id = addGoods(QStringLiteral("G1"), QStringLiteral("货"), 6, 10);
        const qint64 unit = addUnit(QStringLiteral("甲"), QStringLiteral("供应商"));
        // An earlier final receipt CG1 from this supplier, holding one line of the goods at 5.5.
        insert("insert into UJH(theNum,theDate,theDel,UID) values('CG1','2024-03-01','否',?)", {unit});
        insert("insert into UJH_List(theNum,SID,thePrice,theCount,theSum,theBH) values('CG1',?,5.5,1,5.5,1)", {id});
        GoodsPick g;
        g.id = id;
        g.purchase = QStringLiteral("6");
        // jh recalls 5.5 from CG1; with recall turned off it falls back to the list price 6, and
        // cgth never recalls.
        QCOMPARE(LookupModes::goodsLineCells("jh", g, unit).value(5), QStringLiteral("5.5"));
        QCOMPARE(LookupModes::goodsLineCells("jh", g, unit, false).value(5), QStringLiteral("6"));
        QCOMPARE(LookupModes::goodsLineCells("cgth", g, unit).value(5), QStringLiteral("6"));

        // Another unit of the goods: the base price recalled times its rate, or the price
        // of the last line keyed in that very unit; without recall its own list price.
        GoodsUnit carton;
        carton.name = QStringLiteral("大箱");
        carton.factor = 12;
        const auto price = [&](const char *tag) { return LookupModes::unitCells(tag, id, carton, unit).value(5); };
        // Worked number: the recalled base price 5.5 times the carton rate 12 gives 66.
        QCOMPARE(price("jh"), QStringLiteral("66"));
        // The rate 12 goes to column 10 on a purchase line and to column 12 on a sales line, the
        // same columns goodsLineCells uses for the rate 1.
        QCOMPARE(LookupModes::unitCells("jh", id, carton, unit).value(10), QStringLiteral("12"));
        QCOMPARE(LookupModes::unitCells("xs", id, carton, unit).value(12), QStringLiteral("12"));
        // Without recall, cgth multiplies the list price by the rate: 6 × 12 = 72; once the unit
        // carries its own purchase price, 60 wins instead.
        QCOMPARE(price("cgth"), QStringLiteral("72"));
        carton.ownPurchase = true;
        carton.purchase = 60;
        QCOMPARE(price("cgth"), QStringLiteral("60"));
        // A second CG1 line keyed in the carton itself at unit price 64; jh now shows 64 rather
        // than 66.
        insert("insert into UJH_List(theNum,SID,thePrice,theCount,theSum,theBH,theUName,theRate,theUCount,theUPrice)"
               " values('CG1',?,5.3333,12,64,2,'大箱',12,1,64)", {id});
        QCOMPARE(price("jh"), QStringLiteral("64"));
    }

    void goodsOffered()
    {
        TestDb db;
        const qint64 a = addGoods(QStringLiteral("A1"), QStringLiteral("苹果"), 1, 2);
        // The name holds "%" and "_" so that the searches below can tell a typed character from an
        // SQL wildcard.
        addGoods(QStringLiteral("B1"), QStringLiteral("100%_纯"), 1, 2);
        addGoods(QStringLiteral("C1"), QStringLiteral("停用货"), 1, 2);
        Sql::exec("update SShop set theState='停用' where theNum='C1'");
        // Spec "大号" is searched except for purchase returns; stopped goods never show.
        QCOMPARE(names(LookupModes::goodsQuery("jh", "大号", {}), "商品编码"), (QStringList{"B1", "A1"}));
        QCOMPARE(names(LookupModes::goodsQuery("cgth", "大号", {}), "商品编码"), QStringList{});
        // Wildcards are typed characters; goods on the bill are left out.
        QCOMPARE(names(LookupModes::goodsQuery("jh", "%_", {}), "商品编码"), QStringList{"B1"});
        // "1" matches both A1 and B1, and A1 drops out because its id is passed as already on the
        // bill.
        QCOMPARE(names(LookupModes::goodsQuery("xs", "1", {a}), "商品编码"), QStringList{"B1"});
        QCOMPARE(LookupModes::priceColumn("xs"), QStringLiteral("销售单价"));
        // The sales price column shows 2, the figure given to addGoods after the purchase 1.
        QCOMPARE(names(LookupModes::goodsQuery("xs", "A1", {}), "销售单价"), QStringList{"2"});
    }

    void unitsOffered_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QStringList>("units");
        // Purchases offer suppliers plus the unit of both types, sales offer customers plus that
        // unit; only the jh row with "王" narrows the list to 王五's supplier.
        QTest::newRow("jh") << "jh" << "" << QStringList{"两者", "甲供"};
        QTest::newRow("jh by contact") << "jh" << "王" << QStringList{"甲供"};
        QTest::newRow("xs") << "xs" << "" << QStringList{"两者", "乙客"};
        QTest::newRow("fk ignores contact") << "fk" << "王" << QStringList{"两者", "甲供"};
        QTest::newRow("sk") << "sk" << "" << QStringList{"两者", "乙客"};
    }
    void unitsOffered()
    {
        QFETCH(QString, tag);
        QFETCH(QString, contact);
        QFETCH(QStringList, units);
        TestDb db;
        addUnit(QStringLiteral("甲供"), QStringLiteral("供应商"), QStringLiteral("王五"));
        addUnit(QStringLiteral("乙客"), QStringLiteral("客户"));
        addUnit(QStringLiteral("两者"), QStringLiteral("两者皆是"));
        QCOMPARE(names(LookupModes::unitQuery(tag, "", contact), "单位名称"), units);
        // The pre-selection counts the unit's own type only.
        QCOMPARE(names(LookupModes::singleUnitQuery(tag), "单位名称").size(), 1);
    }

    void titleClickSorts()
    {
        TestDb db;
        for (const char *c : {"B", "C", "A"})
            addGoods(QString::fromLatin1(c), QString::fromLatin1(c), 1, 2);
        TfrmFindShop d;
        d.modeTag = QStringLiteral("jh");
        // The dialog opens on every goods item, added in the order B, C, A.
        d.open(LookupModes::goodsQuery("jh", "", {}));
        d.show();
        QHeaderView *h = d.grid()->horizontalHeader();
        const QStringList order[] = {{"A", "B", "C"}, {"C", "B", "A"}, {"A", "B", "C"}};
        for (const QStringList &expected : order) {
            // Each click lands 5 pixels inside the first title section; the first click sorts up,
            // the second down, and the third up again.
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
            QStringList got;
            for (int r = 0; r < d.rowCount(); ++r)
                got.append(d.row(r).value("商品编码"));
            QCOMPARE(got, expected);
        }
    }
};

QTEST_MAIN(TstLookupModes)
#include "tst_lookup_modes.moc"
