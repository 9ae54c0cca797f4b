// Barcode labels (decoded back with zbarimg), the till receipt's text lines, and printer
// problems on the system print target.
#include <QDir>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTest>

#include "posting/num_to_char.h"
#include "posting/print/barcode_painter.h"
#include "posting/print/pdf_file_target.h"
#include "posting/print/receipt_text.h"
#include "posting/print/report_engine.h"
#include "posting/print/system_print_target.h"
#include "posting/print/tfrm_dm_print.h"
#include "print_fixture.h"
#include "storage/find_dept.h"
#include "storage/globals.h"
#include "support/test_db.h"
#include "ui/message_layer.h"

using namespace PrintFixture;

class TestLabelsReceipt : public QObject
{
    Q_OBJECT

private:
    TestDb *m_db = nullptr;
    QTemporaryDir *m_out = nullptr;
    PdfFileTarget *m_target = nullptr;
    qint64 m_unit = 0;
    QList<qint64> m_goods;

    // Barcode of one PDF page, as zbarimg reads it from a 300 dpi picture.
    QString decodePage(const QString &pdf, int page)
    {
        const QString png = m_out->filePath(QStringLiteral("label-%1").arg(page));
        run("pdftoppm", {"-r", "300", "-f", QString::number(page), "-l", QString::number(page), "-png",
                         "-singlefile", pdf, png});
        return run("zbarimg", {"-q", "--raw", png + ".png"}).trimmed();
    }

private slots:
    void init()
    {
        m_db = new TestDb;
        m_out = new QTemporaryDir;
        if (qEnvironmentVariableIsSet("HL_PRINT_KEEP")) {   // keep the PDFs to look at them
            m_out->setAutoRemove(false);
            qInfo("PDFs in %s", qPrintable(m_out->path()));
        }
        m_target = new PdfFileTarget(m_out->path());
        ReportEngine::setTarget(m_target);
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
        Sql::exec("update SDept set theName=?,thePhone=?,theAdd=?",
                  {"测试商店", "电话：0571-1234567 欢迎惠顾", "地址：杭州市西湖路8号"});
        FindDept();
        m_unit = addUnit("甲公司", 0, 0);
        m_goods = {addGoods("2403050001", "苹果", 12.5), addGoods("2403050002", "香蕉", 1234.5),
                   addGoods("2403050003", "桔子", 0.5, true), addGoods("2403050004", "梨", 12345.6)};
    }

    void cleanup()
    {
        ReportEngine::setTarget(nullptr);
        Msg::setResponder({});
        delete m_target;
        delete m_out;
        delete m_db;
    }

    // One 60 x 30 mm label per live goods item, deleted goods never; each barcode decodes
    // to the goods code.
    void labelsForLiveGoods()
    {
        QVERIFY(TfrmDMPrint::PrintTM());
        const QString pdf = m_target->outputs().last().file;
        QCOMPARE(pdfPages(pdf), 3);
        QVERIFY(run("pdfinfo", {pdf}).contains(QRegularExpression("Page size:\\s+170(\\.\\d+)? x 85(\\.\\d+)? pts")));
        const QStringList codes = {"2403050001", "2403050002", "2403050004"};
        const QStringList names = {"名称：苹果", "名称：香蕉", "名称：梨"};
        const QStringList prices = {"单价：12.50", "单价：1234.50", "单价：12345.60"};
        for (int p = 1; p <= 3; ++p) {
            const QString text = pdfText(pdf, p);
            QVERIFY2(text.contains(names[p - 1]), qPrintable(text));
            QVERIFY2(text.contains(prices[p - 1]), qPrintable(text));
            QVERIFY(text.contains("分类：水果"));
            QVERIFY(text.contains("单位：箱"));
            QVERIFY(text.contains("规格：大号"));
            QVERIFY(!text.contains("桔子"));
            QCOMPARE(decodePage(pdf, p), codes[p - 1]);
        }
    }

    // The caller's condition narrows the goods; its values are bound.
    void labelForOneGoods()
    {
        QVERIFY(TfrmDMPrint::PrintTM(" AND (ID = ?)", {m_goods[1]}));
        const QString pdf = m_target->outputs().last().file;
        QCOMPARE(pdfPages(pdf), 1);
        QVERIFY(pdfText(pdf).contains("名称：香蕉"));
        QCOMPARE(decodePage(pdf, 1), QString("2403050002"));
        // A deleted goods item gives no label even when asked for by its key.
        QVERIFY(TfrmDMPrint::PrintTM(" AND (ID = ?)", {m_goods[2]}));
        QVERIFY(!pdfText(m_target->outputs().last().file).contains("桔子"));
    }

    // A long name is cut to one line; the barcode keeps its room and still reads.
    void longNameKeepsBarcode()
    {
        Sql::exec("update SShop set theName=?, theStand=? where ID=?",
                  {QString("特别长的商品名称").repeated(6), QString("规格").repeated(20), m_goods[0]});
        QVERIFY(TfrmDMPrint::PrintTM(" AND (ID = ?)", {m_goods[0]}));
        const QString pdf = m_target->outputs().last().file;
        QCOMPARE(pdfPages(pdf), 1);
        QVERIFY(pdfText(pdf).contains("名称：特别长的商品名称"));
        QCOMPARE(decodePage(pdf, 1), QString("2403050001"));
    }

    // Labels per unit: each unit's barcode in the symbology its text calls for, read back
    // by zbarimg; a unit without a barcode of its own gets no label.
    void labelsPerUnitEverySymbology()
    {
        const qint64 id = m_goods[0];
        const auto unit = [id](int bh, const char *name, double rate, const char *code) {
            Sql::exec("insert into SShopUnit(SID,theBH,theName,theRate,theCode,theJH,theXS) values(?,?,?,?,?,NULL,NULL)",
                      {id, bh, QString::fromUtf8(name), rate, QString::fromLatin1(code)});
        };
        unit(0, "个", 1, "6901234567892");           // EAN-13
        unit(1, "箱", 24, "16901234567899");         // ITF-14
        unit(2, "包", 6, "PK-6/a");                  // Code 128
        unit(3, "盒", 12, "40063812");               // EAN-8
        unit(4, "件", 48, "036000291452");           // UPC-A
        unit(5, "托", 480, "");                      // no barcode: no label
        QVERIFY(TfrmDMPrint::PrintTM(" AND (ID = ?)", {id}, nullptr, true));
        const QString pdf = m_target->outputs().last().file;
        QCOMPARE(pdfPages(pdf), 5);
        const QString text = pdfText(pdf);
        QVERIFY(text.contains("单位：箱") && text.contains("300.00"));   // 12.5 × 24
        QCOMPARE(decodePage(pdf, 1), QString("6901234567892"));
        QCOMPARE(decodePage(pdf, 2), QString("16901234567899"));
        QCOMPARE(decodePage(pdf, 3), QString("PK-6/a"));
        QCOMPARE(decodePage(pdf, 4), QString("40063812"));
        // zbar reads a UPC-A as the EAN-13 it is part of.
        const QString upc = decodePage(pdf, 5);
        QVERIFY2(upc == "036000291452" || upc == "0036000291452", qPrintable(upc));
        // Without the option the goods code keeps its Code 39 label.
        QVERIFY(TfrmDMPrint::PrintTM(" AND (ID = ?)", {id}));
        QCOMPARE(decodePage(m_target->outputs().last().file, 1), QString("2403050001"));
    }

    // Code 39 as zint encodes it: narrow 1, wide 2 modules, 13 modules per character with its gap.
    void code39Ratio()
    {
        const Barcode::Code39 c = Barcode::encodeCode39("12");
        QVERIFY(c.error.isEmpty());
        QCOMPARE(c.modules, 13 * 4 - 1);   // start, 1, 2, stop
        int sum = 0, wide = 0;
        for (int r : c.runs) {
            QVERIFY(r == 1 || r == 2);
            sum += r;
            wide += r == 2;
        }
        QCOMPARE(sum, c.modules);
        QCOMPARE(wide, 3 * 4);
        // What Code 39 cannot hold is refused without a crash.
        QVERIFY(!Barcode::encodeCode39("条码").error.isEmpty());
        QVERIFY(!Barcode::encodeCode39("").error.isEmpty());
    }

    // A goods code Code 39 cannot encode still prints its label, with the code as text.
    void unencodableCodeStillPrints()
    {
        Sql::exec("update SShop set theNum=? where ID=?", {"码-01", m_goods[0]});
        QVERIFY(TfrmDMPrint::PrintTM(" AND (ID = ?)", {m_goods[0]}));
        const QString pdf = m_target->outputs().last().file;
        QVERIFY(pdfText(pdf).contains("码-01"));
        QVERIFY(decodePage(pdf, 1).isEmpty());
    }

    // The receipt's lines, exactly: discounted price, two decimals with separators, price
    // and quantity right-aligned in 9 characters and the amount in 10, longer values as they are.
    void receiptLines()
    {
        const QString bill = "XS240305-0002";
        const double hj = 24 + 1234500 + 6172839 + 12345.6;
        addUnitBill("UXS", bill, m_unit, hj, 7000000, 3 + 1000 + 12345678 + 1, NumToChar(hj));
        addLine("UXS_List", bill, m_goods[0], 10, 3, 24, 1, 80);
        addLine("UXS_List", bill, m_goods[1], 1234.5, 1000, 1234500, 2, 100);
        addLine("UXS_List", bill, m_goods[2], 0.5, 12345678, 6172839, 3, 100);
        addLine("UXS_List", bill, m_goods[3], 12345.6, 1, 12345.6, 4, 100);

        const QString rule(28, '-');
        const QStringList expected = {
            "  测试商店",
            "        销售出库单",
            rule,
            "日期：2024-03-04",
            "单号：XS240305-0002",
            "客户：甲公司",
            "仓库：商品仓库",
            "----2024-03-05--14:05:09----",
            "品名单价      数量      金额",
            rule,
            "1、2403050001", "苹果", "     8.00     3.00     24.00",
            "2、2403050002", "香蕉", " 1,234.50 1,000.001,234,500.00",
            "3、2403050003", "桔子", "     0.5012,345,678.006,172,839.00",
            "4、2403050004", "梨", "12,345.60     1.00 12,345.60",
            rule,
            "数量：12,346,682.00",
            "金额：7,419,708.60",
            "大写：柒佰肆拾壹万玖仟柒佰零捌元陆角",
            "已收：7,000,000.00",
            "收款：现金",
            "应收：419,708.60",
            "经手：掌柜",
            "录入：系统管理员",
            "",
            "",
            "电话：0571-1234567 欢迎惠顾",
            "地址：杭州市西湖路8号",
        };
        const QStringList lines = ReceiptText::build(bill, QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9)));
        QCOMPARE(lines, expected);

        // myPos_XS sends the same lines to the printer's text output.
        QVERIFY(TfrmDMPrint::myPos_XS(bill));
        const PdfFileTarget::Output &out = m_target->outputs().last();
        QCOMPARE(out.kind, PdfFileTarget::Kind::Text);
        QCOMPARE(out.lines.mid(9), expected.mid(9));
        const QString text = pdfText(out.file);
        QVERIFY2(text.contains("销售出库单") && text.contains("1,234,500.00"), qPrintable(text));
    }

    // The receipt lines up its numbers with blanks: its font keeps ASCII at one fixed width.
    void receiptFontIsFixedPitch()
    {
        const QFontMetricsF fm(ReportEngine::receiptFont());
        const double digit = fm.horizontalAdvance(QLatin1Char('8'));
        for (const QChar c : QStringLiteral(" ,.-1"))
            QCOMPARE(fm.horizontalAdvance(c), digit);
    }

    void alignNumber_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("aligned");
        QTest::newRow("4 of 9") << "8.00" << 9 << "     8.00";
        QTest::newRow("8 of 9") << "1,234.50" << 9 << " 1,234.50";
        QTest::newRow("9 of 9") << "12,345.60" << 9 << "12,345.60";
        QTest::newRow("9 of 10") << "12,345.60" << 10 << " 12,345.60";
        QTest::newRow("10 of 10") << "123,456.00" << 10 << "123,456.00";
        QTest::newRow("short") << "abc" << 9 << "abc";
    }

    void alignNumber()
    {
        QFETCH(QString, value);
        QFETCH(int, width);
        QFETCH(QString, aligned);
        QCOMPARE(ReceiptText::alignNumber(value, width), aligned);
    }

    // A receipt for a missing bill keeps its frame; it is no error.
    void receiptForMissingBill()
    {
        const QStringList lines = ReceiptText::build("XS000000-9999", QDateTime::currentDateTime());
        QVERIFY(lines.contains("单号：XS000000-9999"));
        QVERIFY(lines.contains("客户："));
        QVERIFY(lines.contains("金额："));
    }

    // Without an installed printer the direct prints say so and return; nothing crashes.
    void noPrinterInstalled()
    {
        SystemPrintTarget none([] { return QString(); });
        ReportEngine::setTarget(&none);
        addUnitBill("UXS", "XS240305-0001", m_unit, 24, 0, 3, "贰拾肆元整");
        QVERIFY(!TfrmDMPrint::PrintOut_XS1("XS240305-0001"));
        QCOMPARE(Msg::lastText(), SystemPrintTarget::kNoPrinter);
        QCOMPARE(Msg::history().last().caption, SystemPrintTarget::kCaption);
        QVERIFY(!TfrmDMPrint::myPos_XS("XS240305-0001"));
        QCOMPARE(Msg::history().size(), 2);
        QCOMPARE(Msg::lastText(), SystemPrintTarget::kNoPrinter);
        // A printer name the system does not know is no printer either.
        SystemPrintTarget unknown([] { return QStringLiteral("无此打印机-test"); });
        ReportEngine::setTarget(&unknown);
        QVERIFY(!TfrmDMPrint::PrintOut_XS1("XS240305-0001"));
        QCOMPARE(Msg::history().size(), 3);
        ReportEngine::setTarget(m_target);
    }
};

QTEST_MAIN(TestLabelsReceipt)
#include "tst_labels_receipt.moc"
