// The .xlsx and .xls readers on files written by other programs (openpyxl, xlwt) and by
// the program's own export writer: texts, numbers as their shortest text, dates and times,
// empty cells and rows, the sheet found by name, and files that are not spreadsheets; the
// same through the child process the program reads them in (build/bin/helan_jxc), and
// what becomes of a child that crashes, runs on or answers too much.
#include "make_sheet.h"
#include "spreadsheet/export_params.h"
#include "spreadsheet/isolated_sheet_reader.h"
#include "spreadsheet/sheet_export.h"
#include "spreadsheet/sheet_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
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
    void datesAndTimesAsShown_data();
    void datesAndTimesAsShown();
    void refusals_data();
    void refusals();
    void fuzzCasesReadSafely_data();
    void fuzzCasesReadSafely();
    void childFailuresReported_data();
    void childFailuresReported();
    void numberText_data();
    void numberText();

private:
    QTemporaryDir m_dir;
    SheetTable m_shownXlsx, m_shownXls;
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

    const SheetReadResult child = IsolatedSheetReader::read(file);
    QCOMPARE(child.status, SheetReadResult::Ok);
    QCOMPARE(child.table.rows, t.rows);
    QCOMPARE(child.table.columnCount, t.columnCount);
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

// Numbers under date and time formats read as the format shows them, the same from .xlsx
// and .xls: every built-in date and time format, and formats of the sheet's own with literal
// text, colours, locales, elapsed hours and minutes, am/pm; numbers under number formats
// whose quoted or escaped text has date letters stay numbers.
void TestSheetReader::datesAndTimesAsShown_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inXls");   // the .xls writer can write the format
    const double day = 46027, half = 0.5625, morning = 0.3541666666666667, quarter = 0.010416666666666666;
    const struct
    {
        const char *name;
        QVariant format;
        double value;
        const char *text;
    } cases[] = {
        {"14 m-d-yy", 14, day + half, "2026-01-05"},
        {"15 d-mmm-yy", 15, day, "2026-01-05"},
        {"16 d-mmm", 16, day, "2026-01-05"},
        {"17 mmm-yy", 17, day, "2026-01-05"},
        {"18 h:mm AM/PM", 18, day + half, "13:30:00"},
        {"19 h:mm:ss AM/PM", 19, morning, "08:30:00"},
        {"20 h:mm", 20, morning, "08:30:00"},
        {"21 h:mm:ss", 21, half, "13:30:00"},
        {"22 m/d/yy h:mm", 22, day + half, "2026-01-05 13:30:00"},
        {"45 mm:ss", 45, quarter, "00:15:00"},
        {"46 [h]:mm:ss", 46, half, "13:30:00"},
        {"46 past a day", 46, 1 + half, "13:30:00"},
        {"47 mmss.0", 47, quarter, "00:15:00"},
        {"32 Chinese hours", 32, half, "13:30:00"},
        {"57 Chinese year and month", 57, day, "2026-01-05"},
        {"literal text", "yyyy\"年\"m\"月\"d\"日\"", day, "2026-01-05"},
        {"colour and text section", "[Red]yyyy/m/d;@", day + 0.75, "2026-01-05"},
        {"locale and am/pm", "[$-409]h:mm AM/PM", 0.75, "18:00:00"},
        {"Chinese am/pm", "上午/下午h\"时\"mm\"分\"", morning, "08:30:00"},
        {"elapsed minutes", "[mm]:ss", quarter, "00:15:00"},
        {"date and time", "yyyy-mm-dd hh:mm:ss", day + half, "2026-01-05 13:30:00"},
        {"day first with am/pm", "dd/mm/yyyy hh:mm AM/PM", day + half, "2026-01-05 13:30:00"},
        {"rounds into the next day", "yyyy-mm-dd hh:mm:ss", day + 0.9999999, "2026-01-06 00:00:00"},
        {"time rounds to midnight", "h:mm:ss", 0.9999999, "00:00:00"},
        {"number", "0.00", day + half, "46027.5625"},
        {"quoted date letters", "0.00\" days\"", 12.5, "12.5"},
        {"escaped hour letter", "0.0\\h", 1.5, "1.5"},
        {"text format", "@", day, "46027"},
        {"scientific", "0.00E+00", 1234.5, "1234.5"},
        {"accounting sections", "#,##0.00_);[Red](#,##0.00)", 12.5, "12.5"},
    };
    QList<QVariantList> rows;
    for (const auto &c : cases)
        rows.append({QString::fromUtf8(c.name), formatted(c.value, c.format)});
    QVERIFY(makeSheet(m_dir.filePath("shown.xlsx"), rows));
    QVERIFY(makeSheet(m_dir.filePath("shown.xls"), rows));
    m_shownXlsx = SheetReader::readFile(m_dir.filePath("shown.xlsx")).table;
    m_shownXls = SheetReader::readFile(m_dir.filePath("shown.xls")).table;
    int row = 0;
    for (const auto &c : cases) {
        const int id = c.format.typeId() == QMetaType::QString ? 0 : c.format.toInt();
        const bool inXls = id <= 22 || (id >= 45 && id <= 47);
        QTest::newRow(c.name) << row++ << QString::fromUtf8(c.text) << inXls;
    }
}

void TestSheetReader::datesAndTimesAsShown()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(bool, inXls);
    QCOMPARE(m_shownXlsx.cell(row, 1), text);
    if (inXls)
        QCOMPARE(m_shownXls.cell(row, 1), text);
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

    const SheetReadResult child = IsolatedSheetReader::read(file);
    QCOMPARE(int(child.status), status);
    QCOMPARE(child.reason, r.reason);
    QVERIFY(child.table.rows.isEmpty());
}

// Inputs the fuzzer found troublesome, kept in fuzz_cases: each is read in the child to an
// answer, and one that breaks the reader is unreadable, not the end of the program.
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
    const SheetReadResult r = IsolatedSheetReader::read(file);
    QCOMPARE(r.status, SheetReadResult::CannotRead);
    QVERIFY(!r.reason.isEmpty());
    QVERIFY(r.table.rows.isEmpty());
}

// Stand-ins for a child gone wrong, each a small shell script: the read ends with
// "文件无法读取" and the reason, and the caller goes on.
void TestSheetReader::childFailuresReported_data()
{
    QTest::addColumn<QString>("script");   // empty: no program at all
    QTest::addColumn<QString>("reason");
    const QString good = m_dir.filePath("good.answer");
    QFile f(good);
    QVERIFY(f.open(QIODevice::WriteOnly));
    SheetReadResult ok;
    ok.status = SheetReadResult::Ok;
    ok.table.set(0, 0, "商品编码");
    ok.table.set(1, 0, QString(100, 'x'));
    const QByteArray answer = IsolatedSheetReader::encode(ok);
    f.write(answer);
    f.close();
    QTest::newRow("crash") << "kill -SEGV $$" << "读取程序异常终止，信号 11";
    QTest::newRow("time-out") << "exec sleep 30" << "读取超过 0.5 秒，已停止";
    QTest::newRow("oversized") << "exec head -c 3000000 /dev/zero" << "读取结果超过 2 MB";
    QTest::newRow("error exit") << "exit 3" << "读取程序出错退出，代码 3";
    QTest::newRow("not an answer") << "echo hello" << "读取结果不完整";
    QTest::newRow("cut short") << QString("exec head -c %1 '%2'").arg(answer.size() - 10).arg(good) << "读取结果不完整";
    QTest::newRow("trailing bytes") << QString("cat '%1'; echo x").arg(good) << "读取结果不完整";
    QTest::newRow("no program") << QString() << "无法启动读取程序";
}

void TestSheetReader::childFailuresReported()
{
    QFETCH(QString, script);
    QFETCH(QString, reason);
    const QString program = m_dir.filePath(QString("child-%1.sh").arg(QTest::currentDataTag()));
    if (!script.isEmpty()) {
        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + script.toUtf8() + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    const auto restore = qScopeGuard([] {
        IsolatedSheetReader::setProgram({});
        IsolatedSheetReader::setLimits({});
    });
    IsolatedSheetReader::setProgram(program);
    IsolatedSheetReader::setLimits({500, 2 * 1024 * 1024});
    const SheetReadResult r = IsolatedSheetReader::read(m_dir.filePath("any.xlsx"));
    QCOMPARE(r.status, SheetReadResult::CannotRead);
    QVERIFY2(r.reason.startsWith("文件无法读取（" + reason), qPrintable(r.reason));
    QVERIFY(r.table.rows.isEmpty());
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
