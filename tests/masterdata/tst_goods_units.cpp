// Goods in several units: the checks of units and barcodes, the goods window's units
// grid, the goods list, the import's unit columns and the quantity shown in units.
#include "masterdata/goods_service.h"
#include "masterdata/goods_units.h"
#include "masterdata/sheet_import.h"
#include "masterdata/tfrm_shop_in.h"
#include "masterdata/tfrm_shop_m.h"
#include "posting/barcode_shape.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Tests for goods sold in several units: saving and reading back an item's units, the refusals of
// units and barcodes, how barcodes are classed, the quantity text built from units, the goods
// window's units grid, the goods list and the spreadsheet imports of units, level prices and
// members. The helpers at the top build inputs. drink gives a plain item with a base unit and
// prices 2 and 3. addDrink saves one with a carton and a pack, and sheet turns string rows into a
// SheetTable. Each test opens its own TestDb before touching GoodsService, the windows or the
// imports, and every later check reads back what those calls stored.
GoodsInput drink(const QString &code, const QString &name)
{
    GoodsInput in;
    in.code = code;
    in.name = name;
    in.unit = QStringLiteral("瓶");
    in.purchase = QStringLiteral("2");
    in.sales = QStringLiteral("3");
    return in;
}

// A drink in bottles with a carton of 24 (own sales price) and a pack of 6.
int addDrink(const QString &code = QStringLiteral("D1"), const QString &name = QStringLiteral("可乐"))
{
    GoodsInput in = drink(code, name);
    in.barcode = QStringLiteral("6901234567892");
    in.units = {{QStringLiteral("箱"), QStringLiteral("24"), QStringLiteral("16901234567899"), QString(), QStringLiteral("66")},
                {QStringLiteral("包"), QStringLiteral("6"), QString(), QString(), QString()}};
    // An id of 0 asks the service to create a new item; a failed save is only logged, so callers
    // check that the returned id is positive.
    const SaveResult r = GoodsService::save(0, in);
    if (!r.ok)
        qWarning("%s", qPrintable(r.message));
    return r.id;
}

SheetTable sheet(const QList<QStringList> &rows)
{
    SheetTable t;
    // Cells are set row by row, so rows may have different lengths and missing trailing cells are
    // simply left unset.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            t.set(r, c, rows.at(r).at(c));
    return t;
}

} // namespace

class TestGoodsUnits : public QObject
{
    Q_OBJECT
private slots:
    // Every confirmation box is answered Yes and the message history is cleared, so Msg::lastText
    // in a test sees only that test's messages.
    void init()
    {
        Msg::answerWith(QMessageBox::Yes);
        Msg::clearHistory();
    }
    void savedAndReadBack();
    void refusals_data();
    void refusals();
    void barcodeShapes_data();
    void barcodeShapes();
    void quantityText_data();
    void quantityText();
    void windowGridRoundTrip();
    void listShowsUnits();
    void importWithAndWithoutUnitColumns();
    void importLevelPricesAndMembers();
};

void TestGoodsUnits::savedAndReadBack()
{
    TestDb db;
    const int id = addDrink();
    QVERIFY(id > 0);
    // The base unit comes first with its own barcode, followed by the extra units in the order
    // they were given, three entries in all.
    const GoodsUnitList u = GoodsUnits::of(id);
    QCOMPARE(u.size(), 3);
    QCOMPARE(u.at(0).name, QStringLiteral("瓶"));
    QCOMPARE(u.at(0).barcode, QStringLiteral("6901234567892"));
    QCOMPARE(u.at(1).name, QStringLiteral("箱"));
    QCOMPARE(u.at(1).factor, 24.0);
    QCOMPARE(u.at(1).salesPrice(3), 66.0);        // its own price
    // With no own purchase price the carton gets base purchase 2 × factor 24 = 48; the pack
    // likewise gets sales 3 × 6 = 18.
    QCOMPARE(u.at(1).purchasePrice(2), 48.0);     // blank: base price × factor
    QCOMPARE(u.at(2).salesPrice(3), 18.0);

    // A barcode lookup finds an item through any of its units, carrying the unit's factor and
    // derived prices, not just the item's own barcode.
    const GoodsUnits::BarcodeHit carton = GoodsUnits::findBarcode("16901234567899");
    QCOMPARE(carton.goodsId, qint64(id));
    QCOMPARE(carton.unit.name, QStringLiteral("箱"));
    QCOMPARE(carton.factor(), 24.0);
    QCOMPARE(carton.name, QStringLiteral("可乐"));
    QCOMPARE(carton.salesPrice(), 66.0);          // its own price
    QCOMPARE(carton.purchasePrice(), 48.0);       // base price × factor
    const GoodsUnits::BarcodeHit bottle = GoodsUnits::findBarcode("6901234567892");
    QCOMPARE(bottle.unit.name, QStringLiteral("瓶"));
    QCOMPARE(bottle.factor(), 1.0);
    QCOMPARE(bottle.salesPrice(), 3.0);

    // Editing the item replaces its units; a deleted item frees its barcodes.
    GoodsInput in = drink("D1", "可乐");
    in.units = {{QStringLiteral("件"), QStringLiteral("12"), QStringLiteral("12345670"), QString(), QString()}};
    QVERIFY(GoodsService::save(id, in).ok);
    // Saving replaces the old carton and pack with the single new unit, leaving the base unit plus
    // one, and the carton's barcode no longer finds anything.
    QCOMPARE(GoodsUnits::of(id).size(), 2);
    QCOMPARE(GoodsUnits::findBarcode("16901234567899").goodsId, qint64(0));
    GoodsService::remove(id);
    // After removal the unit barcode is free again, which the next save proves by giving it to a
    // different item as its base barcode.
    QCOMPARE(GoodsUnits::findBarcode("12345670").goodsId, qint64(0));
    in = drink("D2", "雪碧");
    in.barcode = QStringLiteral("12345670");
    QVERIFY(GoodsService::save(0, in).ok);
}

void TestGoodsUnits::refusals_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QStringList>("unit");   // name, factor, barcode, purchase, sales
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    const QStringList none;
    // Each row names the item's own barcode, an optional extra unit, the exact refusal text and
    // the field that gets focus: theCode for the item's barcode, units for the grid.
    QTest::newRow("wrong EAN-13 check digit") << "6901234567891" << none
        << "条码 6901234567891 的校验位不对：EAN-13 条码的最后一位应为 2，请重新录入！" << "theCode";
    QTest::newRow("wrong ITF-14 check digit") << "" << QStringList{"箱", "24", "16901234567890", "", ""}
        << "条码 16901234567890 的校验位不对：ITF-14 条码的最后一位应为 9，请重新录入！" << "units";
    QTest::newRow("barcode held by another item") << "" << QStringList{"箱", "24", "6901234567892", "", ""}
        << "条码 6901234567892 已被商品 OLD 老酒 使用，请重新录入！" << "units";
    QTest::newRow("barcode equal to another item's code") << "OLD" << none
        << "条码 OLD 已被商品 OLD 老酒 使用，请重新录入！" << "theCode";
    QTest::newRow("same barcode twice in the item") << "12345670" << QStringList{"箱", "24", "12345670", "", ""}
        << "条码 12345670 重复，请重新录入！" << "units";
    QTest::newRow("blank in a barcode") << "690 123" << none
        << "条码 690 123 只能由字母、数字和符号组成，请重新录入！" << "theCode";
    QTest::newRow("factor 1") << "" << QStringList{"个", "1", "", "", ""}
        << "单位 个 的 换算数量 必须大于0且不等于1，请重新录入！" << "units";
    QTest::newRow("factor missing") << "" << QStringList{"箱", "", "", "", ""}
        << "单位 箱 的 换算数量 不能为空，请重新录入！" << "units";
    QTest::newRow("unit named like the base unit") << "" << QStringList{"瓶", "24", "", "", ""}
        << "单位名称 瓶 重复，请重新录入！" << "units";
    QTest::newRow("unit without a name") << "" << QStringList{"", "24", "", "", ""}
        << "单位名称 不能为空，请重新录入！" << "units";
    QTest::newRow("price not a number") << "" << QStringList{"箱", "24", "", "4x", ""}
        << "单位 箱 的 采购单价 只能录入数字，请重新录入！" << "units";
}

void TestGoodsUnits::refusals()
{
    QFETCH(QString, barcode);
    QFETCH(QStringList, unit);
    QFETCH(QString, message);
    QFETCH(QString, field);
    TestDb db;
    GoodsInput old = drink("OLD", "老酒");
    old.barcode = QStringLiteral("6901234567892");
    // The item OLD holds the barcode 6901234567892 and the code OLD, so the rows that reuse either
    // are refused as taken.
    QVERIFY(GoodsService::save(0, old).ok);
    GoodsInput in = drink("NEW", "新酒");
    in.barcode = barcode;
    if (!unit.isEmpty())
        in.units = {{unit.at(0), unit.at(1), unit.at(2), unit.at(3), unit.at(4)}};
    const SaveResult r = GoodsService::save(0, in);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    QCOMPARE(r.field, field);
    // A refused save leaves only the OLD item and its single unit row, its base unit, so nothing
    // of the refused item is written.
    QCOMPARE(TestDb::count("SShop"), 1);
    QCOMPARE(TestDb::count("SShopUnit"), 1);
}

void TestGoodsUnits::barcodeShapes_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<int>("symbology");
    QTest::addColumn<bool>("accepted");
    using S = BarcodeShape::Kind;
    QTest::newRow("EAN-13") << "6901234567892" << int(S::Ean13) << true;
    QTest::newRow("EAN-8") << "40063812" << int(S::Ean8) << true;
    QTest::newRow("UPC-A") << "036000291452" << int(S::UpcA) << true;
    QTest::newRow("ITF-14") << "16901234567899" << int(S::Itf14) << true;
    // A digit string of a numeric length whose check digit fails falls back to Code128 but is
    // still refused; ten digits match no numeric kind and pass as Code128.
    QTest::newRow("ITF-14 wrong check digit") << "16901234567890" << int(S::Code128) << false;
    QTest::newRow("EAN-8 wrong check digit") << "40063813" << int(S::Code128) << false;
    QTest::newRow("letters") << "AB-12/x" << int(S::Code128) << true;
    QTest::newRow("ten digits") << "1234567890" << int(S::Code128) << true;
}

void TestGoodsUnits::barcodeShapes()
{
    QFETCH(QString, barcode);
    QFETCH(int, symbology);
    QFETCH(bool, accepted);
    QCOMPARE(int(BarcodeShape::kindOf(barcode)), symbology);
    QCOMPARE(GoodsUnits::barcodeFault(barcode).isEmpty(), accepted);
}

void TestGoodsUnits::quantityText_data()
{
    QTest::addColumn<double>("base");
    QTest::addColumn<QString>("text");
    // Units are used from the largest factor down: 77 = 3 × 24 + 5; 31 = 24 + 6 + 1; 48 leaves no
    // bottles and prints only cartons.
    QTest::newRow("cartons and bottles") << 77.0 << "3箱5瓶";
    QTest::newRow("whole cartons") << 48.0 << "2箱";
    QTest::newRow("packs between") << 31.0 << "1箱1包1瓶";
    QTest::newRow("bottles only") << 5.0 << "5瓶";
    QTest::newRow("nothing") << 0.0 << "0瓶";
    // The sign is written once in front: 26.5 = 24 + 2.5, and the pack is skipped because 2.5 is
    // less than 6.
    QTest::newRow("negative") << -26.5 << "-1箱2.5瓶";
}

void TestGoodsUnits::quantityText()
{
    QFETCH(double, base);
    QFETCH(QString, text);
    // Only names and factors are set; the base unit at index 0 keeps the default factor, which the
    // texts above treat as one bottle.
    GoodsUnitList units(3);
    units[0].name = QStringLiteral("瓶");
    units[1].name = QStringLiteral("包");
    units[1].factor = 6;
    units[2].name = QStringLiteral("箱");
    units[2].factor = 24;
    QCOMPARE(GoodsUnits::quantityText(base, units), text);
}

void TestGoodsUnits::windowGridRoundTrip()
{
    TestDb db;
    const int id = addDrink();
    TfrmShop_In w;
    w.setupEdit(id);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.barcodeEdit()->text(), QStringLiteral("6901234567892"));
    QTableWidget *g = w.unitsGrid();
    // Grid row 0 is the carton, row 1 the pack; column 4 holds the carton's own sales price and
    // column 1 the pack's factor.
    QCOMPARE(g->item(0, 0)->text(), QStringLiteral("箱"));
    QCOMPARE(g->item(0, 4)->text(), QStringLiteral("66"));
    QCOMPARE(g->item(1, 1)->text(), QStringLiteral("6"));
    // A wrong check digit typed in the grid is refused with its reason, the grid focused.
    g->item(1, 2) ? g->item(1, 2)->setText("12345671") : g->setItem(1, 2, new QTableWidgetItem("12345671"));
    w.saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("条码 12345671 的校验位不对：EAN-8 条码的最后一位应为 0，请重新录入！"));
    QVERIFY(g->hasFocus());
    g->item(1, 2)->setText("12345670");
    // All five cells of the carton row are emptied; a fully blank row is dropped rather than
    // refused for missing name or factor.
    g->setItem(0, 0, new QTableWidgetItem());   // a row cleared entirely is dropped
    for (int c = 1; c < 5; ++c)
        g->setItem(0, c, new QTableWidgetItem());
    w.saveButton()->click();
    // The remaining units are renumbered, so the pack moves to theBH 1 with its new barcode, and
    // the base unit stays at 0.
    QCOMPARE(TestDb::rows("SELECT theBH, theName, theRate, theCode FROM SShopUnit WHERE SID = ? ORDER BY theBH", {id}),
             (QStringList{"0|瓶|1|6901234567892", "1|包|6|12345670"}));
}

void TestGoodsUnits::listShowsUnits()
{
    TestDb db;
    addDrink();
    QVERIFY(GoodsService::save(0, drink("P1", "铅笔")).ok);
    TfrmShop_M list;
    list.show();
    // Clicking this checkbox makes the list run its query, so the grid is filled only after the
    // click.
    QTest::mouseClick(list.hidePurchasePrice(), Qt::LeftButton);   // runs the query
    ResultGrid *g = list.grid();
    QVERIFY(g->selectRowWhere("商品编码", "D1"));
    QCOMPARE(g->currentText("条码"), QStringLiteral("6901234567892"));
    const QString units = g->currentText("多单位");
    // The units column lists each extra unit with its factor in base units; an item without extra
    // units shows an empty text.
    QVERIFY2(units.contains("箱=24瓶") && units.contains("包=6瓶"), qPrintable(units));
    QVERIFY(g->selectRowWhere("商品编码", "P1"));
    QCOMPARE(g->currentText("多单位"), QString());
}

void TestGoodsUnits::importWithAndWithoutUnitColumns()
{
    TestDb db;
    const QStringList titles = ShopImport::titles();
    // The row matches the standard titles column by column, so importing it creates the item but
    // no unit rows at all.
    QStringList plain = {"", "", "矿泉水", "", "", "", "", "瓶", "1", "2", "", "", ""};
    ImportResult r = ShopImport::run(sheet({titles, plain}), false, {});
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(TestDb::count("SShopUnit"), 0);

    // Extra columns are appended after the standard titles and found by their titles; index 13 is
    // the item barcode, followed by the two units.
    QStringList withUnits = titles + QStringList{"条码", "单位1", "换算数量1", "条码1", "销售单价1", "单位2", "换算数量2"};
    QStringList row = {"", "", "啤酒", "", "", "", "", "听", "3", "5", "", "", "", "6901234567892", "箱", "24",
                       "16901234567899", "100", "件", "12"};
    r = ShopImport::run(sheet({withUnits, row}), false, {});
    QVERIFY2(r.ok, qPrintable(r.message));
    // The item code is assigned on import, so the test finds the item by name and later reads its
    // number for the expected message.
    const int id = Sql::scalar("SELECT ID FROM SShop WHERE theName = '啤酒'").toInt();
    // No own price (NULL, shown as -1): the base price times the rate.
    QCOMPARE(TestDb::rows("SELECT theBH, theName, theRate, theCode, COALESCE(theXS, -1) FROM SShopUnit WHERE SID = ? "
                          "ORDER BY theBH", {id}),
             (QStringList{"0|听|1|6901234567892|-1", "1|箱|24|16901234567899|100", "2|件|12||-1"}));

    // A refused unit names its row and nothing of the file is imported.
    QStringList other = row;
    // The copy gets a new name and loses the base barcode, but keeps the carton barcode that the
    // imported beer now holds.
    other[2] = "黄酒";
    other[13] = "";
    QStringList fine = plain;
    fine[2] = "苏打水";
    r = ShopImport::run(sheet({withUnits, fine, other}), false, {});
    QVERIFY(!r.ok);
    // The sheet row number counts the title row, so the second data row is row 3; the valid row
    // before it is not kept either.
    QCOMPARE(r.message, QStringLiteral("第 3 行：条码 16901234567899 已被商品 %1 啤酒 使用，请重新录入！没有导入任何数据！")
                            .arg(Sql::scalar("SELECT theNum FROM SShop WHERE ID = ?", {id}).toString()));
    // Only the two items from the first imports exist, so the refused file added nothing.
    QCOMPARE(TestDb::count("SShop"), 2);
}

// The level prices import from optional columns, for the item and its units; a file
// without them imports as before (above). A member file likewise, with its refusals.
void TestGoodsUnits::importLevelPricesAndMembers()
{
    TestDb db;
    const QStringList titles = ShopImport::titles() + QStringList{"批发价", "会员价", "单位1", "换算数量1", "会员价1"};
    // Index 13 is the wholesale price, 14 the blank member price, and 15 to 17 the carton, its
    // factor and its own member price.
    const QStringList row = {"", "", "啤酒", "", "", "", "", "听", "3", "5", "", "", "", "4.5", "", "箱", "24", "100"};
    ImportResult r = ShopImport::run(sheet({titles, row}), false, {});
    QVERIFY2(r.ok, qPrintable(r.message));
    const int id = Sql::scalar("SELECT ID FROM SShop WHERE theName = '啤酒'").toInt();
    // A blank level price is stored as NULL, both for the item and for the unit's wholesale price.
    QCOMPARE(TestDb::rows("SELECT thePF, COALESCE(theHY, -1) FROM SShopPrice WHERE SID = ?", {id}), QStringList{"4.5|-1"});
    QCOMPARE(TestDb::rows("SELECT theName, COALESCE(thePF, -1), theHY FROM SShopUnit WHERE SID = ?", {id}), QStringList{"箱|-1|100"});
    QStringList bad = row;
    bad[2] = "黄酒";
    bad[14] = "四块";
    r = ShopImport::run(sheet({titles, bad}), false, {});
    // The second copy has a non-numeric member price and is refused with the sheet row and field
    // named.
    QCOMPARE(r.message, QStringLiteral("第 2 行：会员价 只能录入数字，请重新录入！没有导入任何数据！"));

    const QStringList unitTitles = UnitsImport::titles() + UnitsImport::memberTitles();
    r = UnitsImport::run(sheet({unitTitles, {"客户", "王小明", "", "13800000001", "", "", "M001", "会员价", "95"},
                                {"客户", "甲商行", "", "", "", "", "", "批发价", ""}}));
    QVERIFY2(r.ok, qPrintable(r.message));
    // A blank discount is stored as 100, while the given one, 95, is kept.
    QCOMPARE(TestDb::rows("SELECT u.theName, m.theCard, m.theLevel, m.theZK FROM SMember m JOIN SUnits u ON u.ID = m.UID ORDER BY m.ID"),
             (QStringList{"王小明|M001|会员价|95", "甲商行||批发价|100"}));
    // The card m001 differs from the stored M001 only by case and is still refused as taken; an
    // unknown price level is refused too.
    for (const auto &[member, message] :
         {std::pair{QStringList{"客户", "李四", "", "", "", "", "m001", "", ""},
                    QStringLiteral("第 2 行：会员卡号 m001 已被往来单位 王小明 使用，请重新录入！没有导入任何数据！")},
          std::pair{QStringList{"客户", "李四", "", "", "", "", "", "金卡", ""},
                    QStringLiteral("第 2 行：价格等级 “金卡” 无效，请重新选择！没有导入任何数据！")}}) {
        r = UnitsImport::run(sheet({unitTitles, member}));
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
    }
    // Neither refused member file created the unit it named.
    QCOMPARE(TestDb::count("SUnits", "theName = '李四'"), 0);
}

QTEST_MAIN(TestGoodsUnits)
#include "tst_goods_units.moc"
