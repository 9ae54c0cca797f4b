// Bill layouts rendered to PDF and read back as text: titles, header fields, column
// headings, footers, number formats, page breaks and missing bills.
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "posting/print/pdf_file_target.h"
#include "posting/print/report_engine.h"
#include "posting/print/tfrm_dm_print.h"
#include "posting/print/tfrm_dmp.h"
#include "print_fixture.h"
#include "storage/find_dept.h"
#include "storage/globals.h"
#include "support/test_db.h"
#include "ui/message_layer.h"

using namespace PrintFixture;

namespace {
// Shop name written into SDept by init; every layout title is expected as this name followed by
// the bill kind, e.g. 测试商店采购入库单.
const QString kShop = QStringLiteral("测试商店");

using Routine = std::function<bool(const QString &)>;

// Maps a data-row name to a print routine. Names prefixed "TfrmDMP." reach the TfrmDMP layouts;
// the rest reach TfrmDMPrint.
Routine routine(const QString &name)
{
    // Built once on first call. Each routine name used in a data row must be a key here.
    static const QHash<QString, Routine> all = {
        {"PrintIn_CG", [](const QString &b) { return TfrmDMPrint::PrintIn_CG(b); }},
        {"PrintIn_CT", [](const QString &b) { return TfrmDMPrint::PrintIn_CT(b); }},
        {"PrintIn_FK", [](const QString &b) { return TfrmDMPrint::PrintIn_FK(b); }},
        {"PrintOut_XS", [](const QString &b) { return TfrmDMPrint::PrintOut_XS(b); }},
        {"PrintOut_XS1", [](const QString &b) { return TfrmDMPrint::PrintOut_XS1(b); }},
        {"PrintOut_XT", [](const QString &b) { return TfrmDMPrint::PrintOut_XT(b); }},
        {"PrintOut_SK", [](const QString &b) { return TfrmDMPrint::PrintOut_SK(b); }},
        {"PrintBS", [](const QString &b) { return TfrmDMPrint::PrintBS(b); }},
        {"PrintBY", [](const QString &b) { return TfrmDMPrint::PrintBY(b); }},
        {"PrintDB", [](const QString &b) { return TfrmDMPrint::PrintDB(b); }},
        {"PrintCZ", [](const QString &b) { return TfrmDMPrint::PrintCZ(b); }},
        {"TfrmDMP.PrintOut_XS", [](const QString &b) { return TfrmDMP::PrintOut_XS(b); }},
        {"TfrmDMP.XSSK", [](const QString &b) { return TfrmDMP::XSSK(b); }},
        {"TfrmDMP.CGFK", [](const QString &b) { return TfrmDMP::CGFK(b); }},
    };
    // An unknown name yields an empty std::function, and printed() calling it throws
    // std::bad_function_call.
    return all.value(name);
}

// Column headings of every layout with goods lines; the payment and receipt slips (fk, sk) have no
// goods table and do not use them.
const QStringList kGoodsHeadings = {"序号", "商品编码", "商品名称", "规格型号", "单位", "单价", "数量", "金额", "备注"};
// Written into SDept's phone, address, notice, account and tax columns in that order.
// kShopLines[4] serves longBillPages as the marker that the footer is on a page.
const QStringList kShopLines = {"电话：0571-1234567", "地址：杭州市西湖路", "公告：欢迎光临", "账号：6222000", "税号：91330"};
} // namespace

class TestBillPrint : public QObject
{
    Q_OBJECT

private:
    // m_db, m_out and m_target are created fresh in init and deleted in cleanup, so no bill, PDF
    // or output list carries over between test runs.
    TestDb *m_db = nullptr;
    QTemporaryDir *m_out = nullptr;
    PdfFileTarget *m_target = nullptr;
    // ID of the unit 甲公司, opened with receivable 888 and payable 1234.5; these are the 累计应收 and
    // 累计应付 figures the layouts must show.
    qint64 m_unit = 0;

    // Runs a routine and returns the text of the PDF it produced.
    QString printed(const QString &name, const QString &bill)
    {
        // Counting outputs before and after catches a routine that returns true yet writes no PDF,
        // or writes more than one.
        const int before = m_target->outputs().size();
        // The marker strings contain none of the expected labels, so a failure shows up as a
        // missing-text message that prints them.
        if (!routine(name)(bill))
            return QStringLiteral("<routine failed>");
        if (m_target->outputs().size() != before + 1)
            return QStringLiteral("<no output>");
        // With exactly one new output, the last entry is this routine's PDF.
        return pdfText(m_target->outputs().last().file);
    }

private slots:
    void init()
    {
        m_db = new TestDb;
        m_out = new QTemporaryDir;
        // Setting HL_PRINT_KEEP leaves the temporary directory on disk and logs its path, so the
        // printed PDFs can be opened by hand.
        if (qEnvironmentVariableIsSet("HL_PRINT_KEEP")) {   // keep the PDFs to look at them
            m_out->setAutoRemove(false);
            qInfo("PDFs in %s", qPrintable(m_out->path()));
        }
        // The target is handed to ReportEngine so that routine output lands in m_out. Its output
        // list is what printed() and the page tests inspect.
        m_target = new PdfFileTarget(m_out->path());
        ReportEngine::setTarget(m_target);
        // Msg gets its answer and an empty history before each test, so Msg::history() checks
        // later see only messages raised during that test.
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
        // The update has no where clause, so every SDept row takes the test shop's name and lines.
        Sql::exec(QStringLiteral("update SDept set theName=?,thePhone=?,theAdd=?,theGG=?,theZH=?,theSW=?"),
                  {kShop, kShopLines[0], kShopLines[1], kShopLines[2], kShopLines[3], kShopLines[4]});
        // Called only after SDept holds the test values, so whatever it reads from SDept is the
        // test shop.
        FindDept();

        // ys 888 and yf 1234.5 also go to UnitOpenings::record through addUnit.
        m_unit = addUnit(QStringLiteral("甲公司"), 888, 1234.5);
        // Goods codes end in 01 and 02, so addGoods gives them batch numbers P-01 and P-02. Goods
        // a sells at 12.5 and goods b at 8.
        const qint64 a = addGoods(QStringLiteral("2403050001"), QStringLiteral("苹果"), 12.5);
        const qint64 b = addGoods(QStringLiteral("2403050002"), QStringLiteral("香蕉"), 8);

        // UJH is a payable table: theYF = 1250 − 1000 = 250, printed as 应付金额：250.00. The two
        // settlements, 600 + 400, add up to the 1000 paid; TfrmDMP.CGFK lists both.
        addUnitBill("UJH", "CG240305-0001", m_unit, 1250, 1000, 100, "壹仟贰佰伍拾元整");
        addLine("UJH_List", "CG240305-0001", a, 12.5, 100, 1250, 1);
        addSettlement("UJH_FK", "CG240305-0001", 600, "2024-03-05");
        addSettlement("UJH_FK", "CG240305-0001", 400, "2024-03-06");
        // UCG_O is not payable, so it stores theYS = 25 − 20 = 5, printed as 应收金额：5.00.
        addUnitBill("UCG_O", "CT240305-0001", m_unit, 25, 20, 2, "贰拾伍元整");
        addLine("UCG_O_List", "CT240305-0001", a, 12.5, 2, 25, 1);
        // UXS stores theYS = 24 − 20 = 4. The line has price 10 and discount 80: 10 × 0.8 = 8, and
        // 8 × 3 = 24, the line sum.
        addUnitBill("UXS", "XS240305-0001", m_unit, 24, 20, 3, "贰拾肆元整");
        addLine("UXS_List", "XS240305-0001", a, 10, 3, 24, 1, 80);
        addSettlement("UXS_SK", "XS240305-0001", 20, "2024-03-05");
        // UXS_O is payable with hj equal to sj, so theYF is 0, printed as 应付金额：0.00.
        addUnitBill("UXS_O", "XT240305-0001", m_unit, 8, 8, 1, "捌元整");
        addLine("UXS_O_List", "XT240305-0001", b, 8, 1, 8, 1);
        // Only UDB gets DName 二号仓库, printed as 调出仓库; its WName 商品仓库 is printed as 调入仓库.
        addStockBill("UDB", "DB240305-0001", 50, 4, "伍拾元整");
        addLine("UDB_List", "DB240305-0001", a, 12.5, 4, 50, 1);
        addStockBill("UBS", "BS240305-0001", 16, 2, "壹拾陆元整");
        addLine("UBS_List", "BS240305-0001", b, 8, 2, 16, 1);
        addStockBill("UBY", "BY240305-0001", 40, 5, "肆拾元整");
        addLine("UBY_List", "BY240305-0001", b, 8, 5, 40, 1);
        // UCZ has no fixture helper; its header is inserted by hand with DName 商品仓库 and WName
        // 二号仓库. Its outgoing and incoming lines go to two separate tables.
        insert("insert into UCZ(theNum,theDate,myDate,theDel,DName,WName,UName,IName,Remark) values(?,?,?,'否',?,?,?,?,?)",
               {"CZ240305-0001", "2024-03-05", "2024-03-04", "商品仓库", "二号仓库", "掌柜", "系统管理员", "单据备注"});
        addLine("UCZ_O_List", "CZ240305-0001", a, 12.5, 2, 25, 1);
        addLine("UCZ_I_List", "CZ240305-0001", b, 8, 3, 24, 1);
        // UFK stores the amount in theFK and USK in theSK, so 300.00 and 450.50 appear on the two
        // slips.
        addMoneyBill("UFK", "FK240305-0001", m_unit, 300, "叁佰元整");
        addMoneyBill("USK", "SK240305-0001", m_unit, 450.5, "肆佰伍拾元伍角");
    }

    // Teardown runs in reverse order of init.
    void cleanup()
    {
        // The engine's target is cleared before the PdfFileTarget is deleted, so the engine never
        // holds a pointer to a deleted object. The target is deleted before the directory its
        // files live in.
        ReportEngine::setTarget(nullptr);
        Msg::setResponder({});
        delete m_target;
        delete m_out;
        delete m_db;
    }

    // Each row names a routine and a bill, the substrings its PDF text must contain, and
    // substrings it must not contain, such as the wrong side's 付款 or 收款.
    void layoutContents_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");

        // Contact, phone and address come from addUnit; warehouse and handler come from the bill
        // header.
        const QStringList unitHeader = {"联系人：张三", "电话：13800001111", "地址：北京路1号", "仓库名称：商品仓库",
                                        "经手人：掌柜"};
        // 打印： only needs its label, since the print time changes on every run.
        const QStringList common = kGoodsHeadings + kShopLines + QStringList{"合计", "录单人：系统管理员", "打印：",
                                                                             "备注：单据备注"};
        // Money is printed with thousands separators and two decimals: 1250 → 1,250.00.
        QTest::newRow("cg") << "PrintIn_CG" << "CG240305-0001"
            << common + unitHeader + QStringList{kShop + "采购入库单", "供应商：甲公司", "采购日期：2024-03-04",
                                                 "单号：CG240305-0001", "2403050001", "苹果", "12.50", "1,250.00",
                                                 "大写：壹仟贰佰伍拾元整", "付款金额：1,000.00", "付款方式：现金",
                                                 "应付金额：250.00", "累计应付：1,234.50"}
            << QStringList{"收款"};
        // Return layouts print no running balance, hence 累计 among the absent strings.
        QTest::newRow("ct") << "PrintIn_CT" << "CT240305-0001"
            << common + unitHeader + QStringList{kShop + "采购退货单", "供应商：甲公司", "退货日期：2024-03-04",
                                                 "单号：CT240305-0001", "2403050001", "25.00", "大写：贰拾伍元整",
                                                 "收款金额：20.00", "收款方式：现金", "应收金额：5.00"}
            << QStringList{"累计", "付款"};
        QTest::newRow("xs") << "PrintOut_XS" << "XS240305-0001"
            << common + unitHeader + QStringList{kShop + "销售出库单", "客户名称：甲公司", "销售日期：2024-03-04",
                                                 "单号：XS240305-0001", "2403050001", "大写：贰拾肆元整", "收款金额：20.00",
                                                 "收款方式：现金", "应收金额：4.00", "累计应收：888.00"}
            << QStringList{"付款", "产品批号"};
        // The batch layout joins the unit's contact, phone and address into the customer line, so
        // separate 联系人：, 电话：138 or 地址：北京 must not appear.
        QTest::newRow("xs1") << "PrintOut_XS1" << "XS240305-0001"
            << common + QStringList{kShop + "销售出库单", "客户名称：甲公司 张三 13800001111 北京路1号", "2403050001",
                                    "销售日期：2024-03-04", "仓库名称：商品仓库", "单号：XS240305-0001",
                                    "收款金额：20.00", "应收金额：4.00", "大写：贰拾肆元整"}
            << QStringList{"累计", "联系人：", "电话：138", "地址：北京"};
        // P-01 and the two dates come from the goods row written by addGoods.
        QTest::newRow("xsp") << "TfrmDMP.PrintOut_XS" << "XS240305-0001"
            << common + unitHeader + QStringList{kShop + "销售出库单", "客户名称：甲公司", "产品批号", "生产日期",
                                                 "有效期至", "2403050001", "P-01", "2024-01-02", "2025-01-02",
                                                 "累计应收：888.00", "应收金额：4.00"}
            << QStringList{"付款"};
        QTest::newRow("xt") << "PrintOut_XT" << "XT240305-0001"
            << common + unitHeader + QStringList{kShop + "销售退货单", "客户名称：甲公司", "退货日期：2024-03-04",
                                                 "2403050002", "香蕉", "8.00", "大写：捌元整", "付款金额：8.00",
                                                 "付款方式：现金", "应付金额：0.00"}
            << QStringList{"累计", "收款"};
        QTest::newRow("db") << "PrintDB" << "DB240305-0001"
            << common + QStringList{kShop + "商品调拨单", "调出仓库：二号仓库", "调入仓库：商品仓库",
                                    "调拨日期：2024-03-04", "经手人：掌柜", "单号：DB240305-0001", "50.00",
                                    "大写：伍拾元整"}
            << QStringList{"付款", "收款", "应付", "应收", "供应商", "客户"};
        QTest::newRow("bs") << "PrintBS" << "BS240305-0001"
            << kGoodsHeadings + kShopLines + QStringList{kShop + "商品报损单", "仓库名称：商品仓库",
                                                         "报损日期：2024-03-04", "单号：BS240305-0001", "香蕉",
                                                         "16.00", "大写：壹拾陆元整", "录单人：系统管理员"}
            << QStringList{"付款", "收款", "供应商", "客户"};
        QTest::newRow("by") << "PrintBY" << "BY240305-0001"
            << kGoodsHeadings + kShopLines + QStringList{kShop + "商品报溢单", "仓库名称：商品仓库",
                                                         "报溢日期：2024-03-04", "40.00", "大写：肆拾元整"}
            << QStringList{"付款", "收款"};
        QTest::newRow("cz") << "PrintCZ" << "CZ240305-0001"
            << kGoodsHeadings + kShopLines + QStringList{kShop + "商品拆装单", "出库仓库：商品仓库",
                                                         "入库仓库：二号仓库", "拆装日期：2024-03-04",
                                                         "单号：CZ240305-0001", "出库商品", "入库商品", "苹果",
                                                         "香蕉", "25.00", "24.00", "录单人：系统管理员"}
            << QStringList{"付款", "收款"};
        // Slip layouts put label and value in separate cells, so each is checked as its own
        // substring.
        QTest::newRow("fk") << "PrintIn_FK" << "FK240305-0001"
            << kShopLines + QStringList{kShop + "付款单", "供应商：甲公司", "单号：FK240305-0001", "付款日期",
                                        "2024-03-04", "付款金额", "300.00", "大写金额", "叁佰元整", "付款方式",
                                        "银行", "经手人员", "掌柜", "录单人员", "系统管理员", "打印时间",
                                        "付款备注", "单据备注"}
            << QStringList{"收款", "商品名称"};
        QTest::newRow("sk") << "PrintOut_SK" << "SK240305-0001"
            << kShopLines + QStringList{kShop + "收款单", "客户名称：甲公司", "单号：SK240305-0001", "收款日期",
                                        "收款金额", "450.50", "大写金额", "肆佰伍拾元伍角", "收款方式", "银行",
                                        "经手人员", "录单人员", "打印时间", "收款备注"}
            << QStringList{"付款", "商品名称"};
        QTest::newRow("xssk") << "TfrmDMP.XSSK" << "XS240305-0001"
            << unitHeader + kShopLines + QStringList{kShop + "收款单", "客户名称：甲公司", "销售日期：2024-03-04",
                                                     "单号：XS240305-0001", "收款日期", "收款金额", "收款方式",
                                                     "收款人员", "结算备注", "合计金额：24.00", "收款金额：20.00",
                                                     "应收金额：4.00", "备注：单据备注", "录单人：系统管理员",
                                                     "打印："}
            << QStringList{"付款", "累计"};
        // Lists both UJH_FK settlements: 600.00 on 2024-03-05 and 400.00 on 2024-03-06.
        QTest::newRow("cgfk") << "TfrmDMP.CGFK" << "CG240305-0001"
            << unitHeader + kShopLines + QStringList{kShop + "付款单", "供应商：甲公司", "采购日期：2024-03-04",
                                                     "付款日期", "付款金额", "付款方式", "付款人员", "2024-03-06",
                                                     "600.00", "400.00", "合计金额：1,250.00",
                                                     "付款金额：1,000.00", "应付金额：250.00", "录单人："}
            << QStringList{"收款", "累计"};
    }

    void layoutContents()
    {
        QFETCH(QString, routine);
        QFETCH(QString, bill);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        const QString text = printed(routine, bill);
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(e, text)));
        for (const QString &a : absent)
            QVERIFY2(!text.contains(a), qPrintable(QStringLiteral("unexpected \"%1\" in:\n%2").arg(a, text)));
        // None of the layouts may raise a message for a well-formed bill.
        QVERIFY(Msg::history().isEmpty());
        // Only the batch layout goes straight to the printer.
        QCOMPARE(m_target->outputs().last().kind == PdfFileTarget::Kind::Print, routine == "PrintOut_XS1");
    }

    // Discount 80 on price 10: the sales layouts print the discounted 8.00, the batch
    // layout the undiscounted 10.00.
    void discountedPrice_data()
    {
        // pdftotext -layout separates columns with runs of spaces, so the row patterns join cells
        // with \s+.
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("row");
        // The sales layouts print 8.00; the line sum 24.00 is the stored theSum.
        QTest::newRow("xs") << "PrintOut_XS" << R"(苹果\s+大号\s+箱\s+8\.00\s+3\s+24\.00)";
        QTest::newRow("xsp") << "TfrmDMP.PrintOut_XS" << R"(苹果\s+大号\s+箱\s+8\.00\s+3\s+24\.00)";
        QTest::newRow("xs1") << "PrintOut_XS1" << R"(苹果\s+大号\s+箱\s+10\.00\s+3\s+24\.00)";
    }

    void discountedPrice()
    {
        QFETCH(QString, routine);
        QFETCH(QString, row);
        const QString text = printed(routine, "XS240305-0001");
        QVERIFY2(text.contains(QRegularExpression(row)), qPrintable(text));
    }

    // The cumulative balance is the unit's balance when printing, not when the bill was saved.
    void balanceAtPrintTime()
    {
        // Before the update the balances are the opening 888 and 1234.5.
        QVERIFY(printed("PrintOut_XS", "XS240305-0001").contains("累计应收：888.00"));
        QVERIFY(printed("PrintIn_CG", "CG240305-0001").contains("累计应付：1,234.50"));
        // Changes only the unit row, not the bills. The next prints must show the new figures,
        // 12345.6 → 12,345.60 and 0.5 → 0.50.
        Sql::exec("update SUnits set theYS=?, theYF=? where ID=?", {12345.6, 0.5, m_unit});
        QVERIFY(printed("PrintOut_XS", "XS240305-0001").contains("累计应收：12,345.60"));
        QVERIFY(printed("PrintIn_CG", "CG240305-0001").contains("累计应付：0.50"));
    }

    // A long bill runs over several pages: title, header fields and column headings on
    // every page, every line once, the footer once after the last line.
    void longBillPages()
    {
        // 长 is one of the ideographs unRadical maps back, so counting this name per page depends
        // on that mapping.
        const qint64 g = addGoods("2403050009", "长单商品", 3);
        const int lines = 90;
        // hj = 90 × 3 = 270, matching 贰佰柒拾元整. sj 0 leaves theYF at 270.
        addUnitBill("UJH", "CG240305-0002", m_unit, lines * 3, 0, lines, "贰佰柒拾元整");
        for (int i = 1; i <= lines; ++i)
            addLine("UJH_List", "CG240305-0002", g, 3, 1, 3, i);
        QVERIFY(TfrmDMPrint::PrintIn_CG("CG240305-0002"));
        const QString file = m_target->outputs().last().file;
        // pdfPages gives 0 when pdfinfo prints no page count, which the check below rejects.
        const int pages = pdfPages(file);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));

        int rowsSeen = 0;
        for (int p = 1; p <= pages; ++p) {
            const QString page = pdfText(file, p);
            QVERIFY(page.contains(kShop + "采购入库单"));
            QVERIFY(page.contains("单号：CG240305-0002"));
            QVERIFY(page.contains("供应商：甲公司"));
            QVERIFY(page.contains("商品名称"));
            // Spaces are removed because layout mode can place spaces between the characters of
            // 第1页/共3页.
            QVERIFY(QString(page).remove(' ').contains(QStringLiteral("第%1页/共%2页").arg(p).arg(pages)));
            // Each row holds the goods name once, so summing counts over pages must give 90 only
            // if no row is lost or repeated at a page break.
            rowsSeen += page.count("长单商品");
            const bool last = p == pages;
            // The amount in words, the cumulative balance and the shop's tax line belong to the
            // footer: present on the last page only.
            QCOMPARE(page.contains("大写：贰佰柒拾元整"), last);
            QCOMPARE(page.contains("累计应付："), last);
            QCOMPARE(page.contains(kShopLines[4]), last);
        }
        QCOMPARE(rowsSeen, lines);
        const QString all = pdfText(file);
        // Over the whole text, the footer's 大写： and 付款金额： each occur once.
        QCOMPARE(all.count("大写："), 1);
        QCOMPARE(all.count("付款金额："), 1);
    }

    // Two line tables over several pages: each page that continues a table repeats its
    // headings; each table's caption and totals come once.
    void assemblyOverPages()
    {
        const qint64 out = addGoods("2403050011", "出库件", 2);
        const qint64 in = addGoods("2403050012", "入库件", 3);
        // This header has no Remark column.
        insert("insert into UCZ(theNum,theDate,myDate,theDel,DName,WName,UName,IName) values(?,?,?,'否',?,?,?,?)",
               {"CZ240305-0002", "2024-03-05", "2024-03-05", "商品仓库", "商品仓库", "掌柜", "系统管理员"});
        // 60 outgoing and 60 incoming lines push the two tables over at least three pages.
        for (int i = 1; i <= 60; ++i) {
            addLine("UCZ_O_List", "CZ240305-0002", out, 2, 1, 2, i);
            addLine("UCZ_I_List", "CZ240305-0002", in, 3, 1, 3, i);
        }
        QVERIFY(TfrmDMPrint::PrintCZ("CZ240305-0002"));
        const QString file = m_target->outputs().last().file;
        const int pages = pdfPages(file);
        QVERIFY(pages >= 3);
        int outRows = 0, inRows = 0;
        for (int p = 1; p <= pages; ++p) {
            const QString page = pdfText(file, p);
            QVERIFY(page.contains(kShop + "商品拆装单"));
            QVERIFY(page.contains("单号：CZ240305-0002"));
            // A page that carries rows of either table must carry the column headings too.
            if (page.contains("出库件") || page.contains("入库件"))
                QVERIFY2(page.contains("商品名称"), qPrintable(page));
            outRows += page.count("出库件");
            inRows += page.count("入库件");
        }
        QCOMPARE(outRows, 60);
        QCOMPARE(inRows, 60);
        const QString all = pdfText(file);
        // Each table's caption is printed once, not per page.
        QCOMPARE(all.count("出库商品"), 1);
        QCOMPARE(all.count("入库商品"), 1);
        // Outgoing total 60 × 2 = 120.00; incoming total 60 × 3 = 180.00, each after 合计 and the
        // count 60.
        QVERIFY(all.contains(QRegularExpression("合计\\s+60\\s+120\\.00")));
        QVERIFY(all.contains(QRegularExpression("合计\\s+60\\s+180\\.00")));
    }

    // A bill number that does not exist prints the frame with empty fields, no error.
    void missingBill_data()
    {
        // Each row pairs a routine with a label that belongs only to its frame, so the frame is
        // shown to be printed.
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("label");
        const char *rows[][2] = {
            {"PrintIn_CG", "供应商："}, {"PrintIn_CT", "退货日期："}, {"PrintIn_FK", "付款日期"},
            {"PrintOut_XS", "累计应收："}, {"PrintOut_XS1", "客户名称："}, {"PrintOut_XT", "付款金额："},
            {"PrintOut_SK", "收款日期"}, {"PrintBS", "报损日期："}, {"PrintBY", "报溢日期："},
            {"PrintDB", "调出仓库："}, {"PrintCZ", "入库商品"}, {"TfrmDMP.PrintOut_XS", "产品批号"},
            {"TfrmDMP.XSSK", "合计金额："}, {"TfrmDMP.CGFK", "应付金额："}};
        // The routine name doubles as the row tag.
        for (const auto &r : rows)
            QTest::newRow(r[0]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]);
    }

    void missingBill()
    {
        QFETCH(QString, routine);
        QFETCH(QString, label);
        // The bill number matches no row in any table.
        const QString text = printed(routine, "XX000000-9999");
        QVERIFY2(text.contains(label), qPrintable(text));
        QVERIFY2(text.contains(kShop), qPrintable(text));
        // No unit name means no header value leaked from the bills set up in init.
        QVERIFY(!text.contains("甲公司"));
        QVERIFY(!text.contains("0.00"));   // empty money fields, not zeros
        QVERIFY(Msg::history().isEmpty());
    }

    // The batch print reads live bills only: a deleted bill gives the frame without header values.
    void batchSkipsDeletedHeader()
    {
        // The bill keeps its rows but is flagged deleted with 是.
        Sql::exec("update UXS set theDel='是' where theNum=?", {"XS240305-0001"});
        const QString text = printed("PrintOut_XS1", "XS240305-0001");
        QVERIFY(text.contains("客户名称："));
        QVERIFY(!text.contains("甲公司"));
        // Even the bill number must not appear, so the number printed comes from the row read, not
        // from the argument.
        QVERIFY(!text.contains("XS240305-0001"));
    }

    // A quote or percent sign in the bill number is a value, never SQL.
    void billNumberIsBound()
    {
        // If spliced into SQL text, this number would make the condition true for every row and
        // 甲公司 would show. Bound as a value, it matches nothing and gives the empty frame.
        const QString text = printed("PrintIn_CG", "x' OR '1'='1");
        QVERIFY(text.contains("供应商："));
        QVERIFY(!text.contains("甲公司"));
        QVERIFY(Msg::history().isEmpty());
    }

    // A database failure is told through Msg; nothing is printed and nothing escapes.
    void databaseErrorIsReported()
    {
        // Without its lines table, PrintBS's query fails: it must return false, report exactly one
        // message and add no output.
        Sql::exec("drop table UBS_List");
        QVERIFY(!TfrmDMPrint::PrintBS("BS240305-0001"));
        QCOMPARE(Msg::history().size(), 1);
        QVERIFY(m_target->outputs().isEmpty());
    }

    // Figures printed beside Chinese text stand on the same baseline: the digits of a cell
    // of figures alone and those of a cell that also holds Chinese end on the same pixel
    // row, at the size of the title and of the body, in a cell of one line and of two.
    void mixedTextOnOneBaseline_data()
    {
        // figures may hold a line break; the two-line case checks only the first line's baseline.
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("figures");
        QTest::newRow("body size") << 9.0 << "12.50";
        QTest::newRow("title size") << 16.0 << "12.50";
        QTest::newRow("cell of two lines") << 9.0 << "12.50\n34";
    }

    void mixedTextOnOneBaseline()
    {
        QFETCH(double, points);
        QFETCH(QString, figures);
        // A bare layout with one footer row of two 60 mm cells. Page numbers are off so no other
        // ink falls in the scanned band.
        ReportLayout layout;
        layout.pageNumbers = false;
        ReportRow row;
        row.fontPt = points;
        QString mixed = figures;
        // 苹果 goes at the end of the first line: "12.50" → "12.50苹果", and "12.50\n34" →
        // "12.50苹果\n34".
        mixed.insert(figures.contains('\n') ? figures.indexOf('\n') : figures.size(), "苹果");
        row.cells = {{mixed, 60}, {figures, 60}};
        layout.footer = {row};
        const QString pdf = m_out->filePath("baseline.pdf");
        QVERIFY(ReportEngine::toPdf(layout, pdf));
        const int dpi = 300;
        // -singlefile makes pdftoppm write baseline.png without a page suffix, which the next line
        // loads.
        run("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, m_out->filePath("baseline")});
        QImage page(m_out->filePath("baseline.png"));
        QVERIFY(!page.isNull());
        // Lowest ink row of the first digits of a cell: the baseline of its first line.
        const auto firstDigitsBottom = [&](double fromMm) {
            // Millimetres to pixels at 300 dpi: a 60 mm cell is 60 × 300 / 25.4 ≈ 709 pixels wide.
            const int from = qRound(fromMm * dpi / 25.4), to = qRound((fromMm + 60) * dpi / 25.4);
            // Above the ink of a second line.
            const int lineEnd = qRound((layout.margins.top() + 1.7 * points * 25.4 / 72) * dpi / 25.4);
            int first = -1, bottom = -1;
            // Stops dpi/10 = 30 pixels (about 2.5 mm) after the first inked column, so only the
            // leading digits count and not 苹果.
            for (int x = from; x < to && (first < 0 || x < first + dpi / 10); ++x)
                for (int y = 0; y < lineEnd && y < page.height(); ++y)
                    if (qGray(page.pixel(x, y)) < 128) {
                        if (first < 0)
                            first = x;
                        bottom = qMax(bottom, y);
                    }
            return bottom;
        };
        const int besideChinese = firstDigitsBottom(layout.margins.left());
        const int alone = firstDigitsBottom(layout.margins.left() + 60);
        // Both must be positive; -1 means the scan found no ink.
        QVERIFY(besideChinese > 0 && alone > 0);
        // One pixel of slack covers rounding in rasterisation.
        QVERIFY2(qAbs(besideChinese - alone) <= 1,
                 qPrintable(QString("digits beside Chinese end on row %1, alone on row %2").arg(besideChinese).arg(alone)));
    }

    // The PDF carries its fonts: Liberation Sans for "Arial" and a CJK font for Chinese.
    void fontsEmbedded()
    {
        QVERIFY(TfrmDMPrint::PrintIn_CG("CG240305-0001"));
        const QString fonts = run("pdffonts", {m_target->outputs().last().file});
        // pdffonts prints a heading line and a dash line before the font rows, hence mid(2); blank
        // lines are dropped.
        const QStringList rows = fonts.split('\n').mid(2).filter(QRegularExpression("\\S"));
        QVERIFY2(!rows.isEmpty(), qPrintable(fonts));
        QVERIFY2(fonts.contains("LiberationSans") || fonts.contains("Arial"), qPrintable(fonts));
        QVERIFY2(fonts.contains("CJK"), qPrintable(fonts));
        for (const QString &r : rows) {   // columns end with: emb sub uni object ID
            const QStringList cols = r.split(' ', Qt::SkipEmptyParts);
            // Fifth column from the end is emb. Counting from the end avoids font names and types
            // that contain spaces.
            QVERIFY2(cols.size() >= 5 && cols.at(cols.size() - 5) == "yes", qPrintable(fonts));
        }
    }
};

// Creates the application object QTest needs and runs every private slot as a test.
QTEST_MAIN(TestBillPrint)
#include "tst_bill_print.moc"
