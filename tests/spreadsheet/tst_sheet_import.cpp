// Goods and trading-unit import through their windows, from .xlsx and .xls files made by
// independent writers: generated codes, stock for existing codes, new categories, skipped
// rows, byte cuts, a bad number refusing the whole file, titles checked at "打开"; the
// file dialog of "打开", and a file whose reading fails in the child process.
#include "make_sheet.h"
#include "masterdata/name_pinyin.h"
#include "masterdata/tfrm_shop_d.h"
#include "masterdata/tfrm_units_d.h"
#include "spreadsheet/isolated_sheet_reader.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/message_layer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The thirteen titles the goods window looks for, in the order goods() fills a row.
const QVariantList goodsTitles = {"商品编码", "商品分类", "商品名称", "规格型号", "参数一", "参数二", "参数三",
                                  "单位", "采购单价", "销售单价", "库存数量", "供应商", "备注"};

// One goods row in goodsTitles order: fixed model HB, first parameter p1, unit 支 and a supplier.
// Purchase price, sale price and stock go in columns 8 to 10.
QVariantList goods(const QVariant &code, const QString &type, const QString &name, const QVariant &jh,
                   const QVariant &xs, const QVariant &qty)
{
    return {code, type, name, "HB", "p1", QVariant(), QVariant(), "支", jh, xs, qty, "某供应商", QVariant()};
}

// Inserts an enabled goods row whose purchase price and cost are both jh, on the given date, and
// returns the largest ID, taken as the new row's.
int addGoods(const QString &code, const QString &name, double jh, const QString &date = "2024-01-01")
{
    Sql::exec("insert into SShop(theNum,theName,theType,theStand,theUnit,theJH,theXS,theCB,theZK,theKCMin,theKCMax,"
              "theCD,thePH,MName,theCS1,theCS2,theCS3,thePY,theDate,Remark,theState,theDel) "
              "values(?,?,'','','个',?,2,?,100,0,0,'','','','','','','',?,'','启用','否')",
              {code, name, jh, jh, date});
    return Sql::scalar("select max(ID) from SShop").toInt();
}
} // namespace

class TestSheetImport : public QObject
{
    Q_OBJECT
private slots:
    // Before each test function, message boxes are answered Ok and the message history is cleared,
    // so lastText() and history() cover only this test.
    void init()
    {
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
    }
    void goodsImport_data();
    void goodsImport();
    void badNumberImportsNothing();
    void openChecksSheetAndTitles_data();
    void openChecksSheetAndTitles();
    void stockNeedsWarehouse();
    void unitsStopAtEmptyName();
    void unitsWholeSheet();
    void openDialogOffersBothKinds_data();
    void openDialogOffersBothKinds();
    void unreadableFileLeavesWindowUsable();

private:
    QString file(const QString &name) { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// Both file kinds are run with stock saved, and one run goes without stock to show that the stock
// tables stay empty.
void TestSheetImport::goodsImport_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("saveStock");
    QTest::newRow("xlsx with stock") << ".xlsx" << true;
    QTest::newRow("xls with stock") << ".xls" << true;
    QTest::newRow("xlsx without stock") << ".xlsx" << false;
}

void TestSheetImport::goodsImport()
{
    QFETCH(QString, suffix);
    QFETCH(bool, saveStock);
    // TestDb takes 2024-03-05 as today; the generated codes expected below start with 240305.
    TestDb db("2024-03-05");
    addGoods("2403050001", "早已有的", 1, "2024-03-05");   // today's first goods: generated codes go on from 0002
    addGoods("2403050003", "手输编码", 1);                  // typed on another day: passed over, its stock untouched
    const int old = addGoods("OLD1", "旧笔", 3);
    const QString longName = "A" + QString(30, QChar(0x94C5));   // 1 + 30 × 2 bytes
    const QString path = file("goods" + suffix);
    // Five data rows. The first two have no code and get generated ones. OLD1 already exists, X9
    // has no name, and LONG's name is too long to keep whole.
    QVERIFY(makeSheet(path, {goodsTitles,
                             goods(QVariant(), "新文具", "铅笔", 0.5, 1, 10),
                             goods("", "新文具", "橡皮", 0.25, QVariant(), 4),
                             goods("OLD1", "别的分类", "旧笔改名", 9, 9, 5),
                             goods("X9", "", "", 1, 1, 1),
                             goods("LONG", "", longName, QVariant(), QVariant(), QVariant())}));
    TfrmShop_D w;
    QVERIFY(w.openFile(path));
    // The title counts all five data rows, including those the import later skips.
    QCOMPARE(w.dataGroup()->title(), QString("EXCEL数据  共有 5 条数据"));
    QVERIFY(w.importButton()->isEnabled());
    // Selects the first warehouse and emits activated as a user's choice would; that choice must
    // tick the save-stock box.
    if (saveStock) {
        w.wareCombo()->setCurrentIndex(0);
        emit w.wareCombo()->activated(0);
        QVERIFY(w.saveStockBox()->isChecked());
    }
    w.importButton()->click();
    // Only new goods count, giving 3: pencil and eraser, which take 0002 and 0004, plus LONG. OLD1
    // exists already and X9 without a name is skipped.
    QCOMPARE(Msg::lastText(), QString("成功导入数据 3 条！"));
    QCOMPARE(w.result(), int(QDialog::Accepted));

    // Cost follows purchase price, and the eraser's empty sale price becomes 0. The long name
    // keeps A plus 24 characters, 1 + 24 × 2 = 49 bytes; one more character would make 51.
    QCOMPARE(TestDb::rows("select theNum,theType,theName,theStand,theUnit,theJH,theCB,theXS,MName,theCS1,theState,theDate "
                          "from SShop where ID>? order by ID",
                          {old}),
             (QStringList{"2403050002|新文具|铅笔|HB|支|0.5|0.5|1|某供应商|p1|启用|2024-03-05",
                          "2403050004|新文具|橡皮|HB|支|0.25|0.25|0|某供应商|p1|启用|2024-03-05",
                          "LONG||A" + QString(24, QChar(0x94C5)) + "|HB|支|0|0|0|某供应商|p1|启用|2024-03-05"}));
    // A category is created, enabled with 100 in theZK, only for new goods. OLD1 keeps its name
    // and its price of 3.
    QCOMPARE(TestDb::rows("select theState,theZK from SType where theName='新文具'"), QStringList{"启用|100"});
    QCOMPARE(TestDb::count("SType", "theName='别的分类'"), 0);   // existing goods change nothing
    QCOMPARE(TestDb::rows("select theName,theJH from SShop where ID=?", {old}), QStringList{"旧笔|3"});
    QCOMPARE(TestDb::rows("select thePY from SShop where theName='铅笔'"), QStringList{namePinyin("铅笔")});

    const QString ware = w.wareCombo()->itemText(0);
    if (!saveStock) {
        QCOMPARE(TestDb::count("UKC"), 0);
        QCOMPARE(TestDb::count("SList"), 0);
        return;
    }
    // Stock rows follow sheet order and include OLD1, whose cost is its stored 3, not the sheet's
    // 9. LONG's empty stock becomes 0 and X9 gets none. Each stock row has a matching 商品导入 row in
    // SList with no number.
    QCOMPARE(TestDb::rows("select SShop.theNum,UKC.WName,UKC.theCount,UKC.theCB from UKC join SShop on SShop.ID=UKC.SID "
                          "order by UKC.ID"),
             (QStringList{"2403050002|" + ware + "|10|0.5", "2403050004|" + ware + "|4|0.25", "OLD1|" + ware + "|5|3",
                          "LONG|" + ware + "|0|0"}));
    QCOMPARE(TestDb::rows("select theType,theNum,ICount,OCount,SPrice from SList order by ID"),
             (QStringList{"商品导入||10|0|0.5", "商品导入||4|0|0.25", "商品导入||5|0|3", "商品导入||0|0|0"}));
}

// The bad value sits in the second data row, reported as row 3 since the title row is row 1. The
// good row before it is not saved either, and the window stays open with import still on.
void TestSheetImport::badNumberImportsNothing()
{
    TestDb db;
    const int before = TestDb::count("SShop");
    const QString path = file("bad.xlsx");
    QVERIFY(makeSheet(path, {goodsTitles, goods("A1", "", "好的", 1, 2, 3), goods("A2", "", "坏的", 1, "abc", 3)}));
    TfrmShop_D w;
    QVERIFY(w.openFile(path));
    w.importButton()->click();
    QCOMPARE(Msg::lastText(), QString("第 3 行 销售单价 “abc” 不是有效的数字，没有导入任何数据！"));
    QCOMPARE(TestDb::count("SShop"), before);
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(w.importButton()->isEnabled());
}

// Missing titles are named in goodsTitles order. A sheet with titles only opens without a message
// but leaves nothing to import.
void TestSheetImport::openChecksSheetAndTitles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QVariantList>("titles");
    QTest::addColumn<QString>("message");
    QVariantList missing = goodsTitles;
    missing.removeAll("库存数量");
    missing.removeAll("参数二");
    QTest::newRow("missing titles") << "titles.xlsx" << "Sheet1" << missing
                                    << "EXCEL文件的表格头部缺少：参数二、库存数量，请确认表格头部！";
    QTest::newRow("no Sheet1") << "sheet.xls" << "商品" << goodsTitles
                               << "EXCEL文件中没有名为 Sheet1 的工作表，请把数据放在 Sheet1 中！";
    QTest::newRow("titles only") << "empty.xlsx" << "Sheet1" << goodsTitles << "";
}

void TestSheetImport::openChecksSheetAndTitles()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    QFETCH(QVariantList, titles);
    QFETCH(QString, message);
    TestDb db;
    const QString path = file(name);
    QVERIFY(makeSheets(path, {SheetSpec{sheet, {titles}}}));
    TfrmShop_D w;
    QCOMPARE(w.openFile(path), message.isEmpty());
    QCOMPARE(Msg::lastText(), message);
    // Import stays off in every case, including a successful open with no data rows.
    QVERIFY(!w.importButton()->isEnabled());
}

// Ticking save-stock with no warehouse chosen stops the import before any goods are written.
void TestSheetImport::stockNeedsWarehouse()
{
    TestDb db;
    const QString path = file("ware.xlsx");
    QVERIFY(makeSheet(path, {goodsTitles, goods("A1", "", "笔", 1, 2, 3)}));
    TfrmShop_D w;
    QVERIFY(w.openFile(path));
    w.saveStockBox()->setChecked(true);
    w.importButton()->click();
    QCOMPARE(Msg::lastText(), QString("请选择 仓库名称！"));
    QCOMPARE(TestDb::count("SShop", "theNum='A1'"), 0);
}

// Reading stops at the first empty name, so 乙公司 after it is never imported. The same name under
// another type makes a second unit, while the third row repeats the first's type and name and adds
// nothing. The number 13800000000.0 is stored as 13800000000.
void TestSheetImport::unitsStopAtEmptyName()
{
    TestDb db;
    const QString path = file("units.xls");
    QVERIFY(makeSheet(path, {{"单位类型", "单位名称", "联系人", "联系电话", "地址", "备注"},
                             {"客户", "甲公司", "张三", 13800000000.0, "北京", ""},
                             {"供应商", "甲公司", "李四", "010-1", "上海", "注"},
                             {"客户", "甲公司", "张三", "", "", ""},
                             {"客户", "", "王五", "", "", ""},
                             {"客户", "乙公司", "赵六", "", "", ""}}));
    TfrmUnits_D w;
    QVERIFY(w.openFile(path));
    w.importButton()->click();
    // This import shows no message and leaves the window open.
    QVERIFY(Msg::history().isEmpty());
    QCOMPARE(w.result(), int(QDialog::Rejected));   // still open
    QCOMPARE(TestDb::rows("select theType,theName,thePro,thePho,theAdd,Remark,thePY,theState,theDel from SUnits "
                          "where theName like '%公司' order by ID"),
             (QStringList{"客户|甲公司|张三|13800000000|北京||" + namePinyin("甲公司") + "|启用|否",
                          "供应商|甲公司|李四|010-1|上海|注|" + namePinyin("甲公司") + "|启用|否"}));
}

// Titles come in reverse order, so columns must be found by title, not position. A name of 40
// two-byte characters keeps 25 of them, 50 bytes.
void TestSheetImport::unitsWholeSheet()
{
    TestDb db;
    const QString path = file("units.xlsx");
    QVERIFY(makeSheet(path, {{"备注", "地址", "联系电话", "联系人", "单位名称", "单位类型"},
                             {"r", "a", "p", "c", QString(40, QChar(0x7532)), "客户"}}));
    TfrmUnits_D w;
    QVERIFY(w.openFile(path));
    w.importButton()->click();
    QCOMPARE(Msg::lastText(), QString("数据导入 保存成功！"));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(TestDb::rows("select theName,thePro from SUnits where thePro='c'"), QStringList{QString(25, QChar(0x7532)) + "|c"});
}

// "打开" of both windows offers .xlsx and .xls together at first; the file chosen there is
// read and shown.
void TestSheetImport::openDialogOffersBothKinds_data()
{
    QTest::addColumn<bool>("goodsWindow");
    QTest::newRow("goods") << true;
    QTest::newRow("trading units") << false;
}

void TestSheetImport::openDialogOffersBothKinds()
{
    QFETCH(bool, goodsWindow);
    TestDb db;
    const QString path = file(goodsWindow ? "dialog-goods.xls" : "dialog-units.xls");
    const QVariantList titles = goodsWindow ? goodsTitles : QVariantList{"单位类型", "单位名称", "联系人", "联系电话", "地址", "备注"};
    const QVariantList row = goodsWindow ? goods("A1", "", "笔", 1, 2, 3) : QVariantList{"客户", "甲公司", "张三", "", "", ""};
    QVERIFY(makeSheet(path, {titles, row}));
    // Both windows share TfrmSheetImport; the cast gives the conditional one type.
    std::unique_ptr<TfrmSheetImport> w(goodsWindow ? static_cast<TfrmSheetImport *>(new TfrmShop_D)
                                                   : new TfrmUnits_D);
    // Chooses the file in the dialog as soon as it is up, again until it closes; gives up
    // after a minute.
    QString filter;
    // The dialog runs modally inside click(), so this timer answers it, checking every 50 ms while
    // click() has not returned.
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (waited.elapsed() > 60000) {
            dialog->reject();
            return;
        }
        // Only the filter shown when the dialog first appears is kept.
        if (filter.isEmpty())
            filter = dialog->selectedNameFilter();
        // Typed as a user does: selectFile() leaves a focused file name box as it is.
        if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
            name->setText(path);
        // Accepts as the OK button would; the dialog then closes and click() returns.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    poll.start(50);
    w->openButton()->click();
    poll.stop();
    QVERIFY(!filter.isEmpty());
    // Takes the patterns inside the filter's parentheses, such as *.xlsx *.xls, splits them on
    // spaces and matches a name of each kind against them.
    const QString patterns = QRegularExpression("\\((.*)\\)").match(filter).captured(1);
    for (const char *name : {"a.xlsx", "a.xls"})
        QVERIFY2(QDir::match(patterns.split(' '), name), qPrintable(filter + " " + name));
    // The chosen file was read: one data row, with import enabled.
    QCOMPARE(w->dataGroup()->title(), QString("EXCEL数据  共有 1 条数据"));
    QVERIFY(w->importButton()->isEnabled());
}

// A file that makes the reader crash is refused with the reason; the window stays and
// opens the next file.
void TestSheetImport::unreadableFileLeavesWindowUsable()
{
    TestDb db;
    const QString path = file("after-crash.xlsx");
    QVERIFY(makeSheet(path, {goodsTitles, goods("A1", "", "笔", 1, 2, 3)}));
    // A shell script that sends SIGSEGV to itself, made executable for its owner and set as the
    // reader program below.
    const QString crash = file("crash.sh");
    QFile script(crash);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nkill -SEGV $$\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    // Puts the default reader program back when the test ends, also when a failed check returns
    // early.
    const auto restore = qScopeGuard([] { IsolatedSheetReader::setProgram({}); });

    TfrmShop_D w;
    IsolatedSheetReader::setProgram(crash);
    QVERIFY(!w.openFile(path));
    // The message carries the path in native separators and the signal number, 11.
    QCOMPARE(Msg::lastText(), QString("无法打开EXCEL文件 %1：文件无法读取（读取程序异常终止，信号 11）")
                                  .arg(QDir::toNativeSeparators(path)));
    QVERIFY(!w.importButton()->isEnabled());

    // With the default program back, the same window opens the file.
    IsolatedSheetReader::setProgram({});
    QVERIFY(w.openFile(path));
    QCOMPARE(w.dataGroup()->title(), QString("EXCEL数据  共有 1 条数据"));
}

QTEST_MAIN(TestSheetImport)
#include "tst_sheet_import.moc"
