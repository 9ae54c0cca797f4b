// The .xlsx and .xls readers on files written by other programs (openpyxl, xlwt) and by
// the program's own export writer: texts, numbers as their shortest text, dates, empty
// cells and rows, the sheet found by name, and files that are not spreadsheets.
#include "make_sheet.h"
#include "spreadsheet/export_params.h"
#include "spreadsheet/sheet_export.h"
#include "spreadsheet/sheet_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// With HL_FUZZ_SEEDS set to a folder, the files read here are kept there as the fuzzer's
// seed corpus.
void keepSeed(const QString &file)
{
    const QString dir = qEnvironmentVariable("HL_FUZZ_SEEDS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QFile::remove(dir + "/" + QFileInfo(file).fileName());
    QFile::copy(file, dir + "/" + QFileInfo(file).fileName());
}
} // namespace

class TestSheetReader : public QObject
{
    Q_OBJECT
private slots:
    void readsCellsOfBothKinds_data();
    void readsCellsOfBothKinds();
    void readsOwnExport();
    void refusals_data();
    void refusals();
    void fuzzCasesReadSafely_data();
    void fuzzCasesReadSafely();
    void numberText_data();
    void numberText();

private:
    QTemporaryDir m_dir;
};

void TestSheetReader::readsCellsOfBothKinds_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xlsx") << ".xlsx";
    QTest::newRow("xls") << ".xls";
}

void TestSheetReader::readsCellsOfBothKinds()
{
    QFETCH(QString, suffix);
    const QString file = m_dir.filePath("cells" + suffix);
    SheetSpec other{"数据", {{"not this one"}}};
    SheetSpec sheet1{"Sheet1",
                     {{"商品编码", "商品名称", "采购单价", "日期"},
                      {"00123", "铅笔", 12.5, QDate(2024, 3, 5)},
                      {QVariant(), "a&b<c>", 100, QVariant()},
                      {},
                      {"X", QVariant(), 0.1, QVariant(), "tail"}}};
    QVERIFY(makeSheets(file, {other, sheet1}));
    keepSeed(file);
    const SheetReadResult r = SheetReader::readFile(file);
    QCOMPARE(r.status, SheetReadResult::Ok);
    const SheetTable &t = r.table;
    QCOMPARE(t.rows.size(), 5);
    QCOMPARE(t.columnCount, 5);
    QCOMPARE(t.column("采购单价"), 2);
    QCOMPARE(t.column("备注"), -1);
    QCOMPARE(t.rows.at(1), (QStringList{"00123", "铅笔", "12.5", "2024-03-05"}));
    QCOMPARE(t.cell(2, 0), QString());
    QCOMPARE(t.cell(2, 1), QString("a&b<c>"));
    QCOMPARE(t.cell(2, 2), QString("100"));
    QVERIFY(t.rows.at(3).isEmpty());
    QCOMPARE(t.cell(4, 2), QString("0.1"));
    QCOMPARE(t.cell(4, 4), QString("tail"));
}

// The export writes inline strings in constant-memory mode; they read back as written.
void TestSheetReader::readsOwnExport()
{
    const QString file = m_dir.filePath("export.xlsx");
    SheetRows rows;
    rows.fields = {"商品编码", "商品名称", "采购单价"};
    rows.count = 1;
    rows.value = [](qsizetype, int c) { return QVariantList{"007", "橡皮", 0.5}.at(c); };
    SheetExportOptions o;
    o.title = "A商品表";
    QVERIFY(SheetExport::write(file, *ExportParams::find("TfrmShop_M"), rows, o));
    keepSeed(file);
    const SheetReadResult r = SheetReader::readFile(file);
    QCOMPARE(r.status, SheetReadResult::Ok);
    QCOMPARE(r.table.cell(0, 0), QString("A商品表"));
    QCOMPARE(r.table.rows.at(2).mid(0, 4), (QStringList{"1", "007", "", "橡皮"}));
    QCOMPARE(r.table.cell(2, 6), QString("0.5"));
}

void TestSheetReader::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");   // empty: a real workbook without "Sheet1"
    QTest::addColumn<int>("status");
    QTest::newRow("no Sheet1 xlsx") << "nosheet.xlsx" << QByteArray() << int(SheetReadResult::NoSheet);
    QTest::newRow("no Sheet1 xls") << "nosheet.xls" << QByteArray() << int(SheetReadResult::NoSheet);
    QTest::newRow("text as xlsx") << "text.xlsx" << QByteArray("商品编码,商品名称\n") << int(SheetReadResult::CannotRead);
    QTest::newRow("text as xls") << "text.xls" << QByteArray("hello") << int(SheetReadResult::CannotRead);
    QTest::newRow("broken zip") << "zip.xlsx" << QByteArray("PK\x03\x04garbage", 11) << int(SheetReadResult::CannotRead);
    QTest::newRow("empty file") << "empty.xls" << QByteArray("") << int(SheetReadResult::CannotRead);
}

void TestSheetReader::refusals()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    const QString file = m_dir.filePath(name);
    if (name.startsWith("nosheet")) {
        QVERIFY(makeSheets(file, {SheetSpec{"数据", {{"a"}}}}));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const SheetReadResult r = SheetReader::readFile(file);
    QCOMPARE(int(r.status), status);
    if (status == SheetReadResult::CannotRead)
        QVERIFY(!r.reason.isEmpty());
    QVERIFY(r.table.rows.isEmpty());
}

// Inputs the fuzzer found troublesome, kept in fuzz_cases: each is read to an answer.
void TestSheetReader::fuzzCasesReadSafely_data()
{
    QTest::addColumn<QString>("file");
    const QDir dir(QFileInfo(QFINDTESTDATA("fuzz_cases")).absoluteFilePath());
    for (const QString &f : dir.entryList(QDir::Files))
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TestSheetReader::fuzzCasesReadSafely()
{
    QFETCH(QString, file);
    const SheetReadResult r = SheetReader::readFile(file);
    QVERIFY(r.status == SheetReadResult::Ok || r.table.rows.isEmpty());
    QVERIFY(r.status != SheetReadResult::CannotRead || !r.reason.isEmpty());
}

void TestSheetReader::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 100.0 << "100";
    QTest::newRow("decimal") << 12.5 << "12.5";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("sum noise") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("third") << 1.0 / 3 << "0.3333333333333333";
    QTest::newRow("large") << 1e21 << "1000000000000000000000";
    QTest::newRow("phone") << 13800000000.0 << "13800000000";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative") << -2.25 << "-2.25";
}

void TestSheetReader::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(SheetReader::numberText(value), text);
}

QTEST_MAIN(TestSheetReader)
#include "tst_sheet_reader.moc"
