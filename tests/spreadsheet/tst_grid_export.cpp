// Export of lists to .xlsx, read back with openpyxl: the goods list driven through its
// window (sorted order, text codes, rights), and the layouts every other list uses
// (totals, hidden contact columns, hidden cost, the balance row, the goods card).
#include "bills/entry/tfrm_cg_o_skq.h"
#include "bills/entry/tfrm_jh_fkq.h"
#include "bills/entry/tfrm_xs_o_fkq.h"
#include "bills/entry/tfrm_xs_skq.h"
#include "bills/manage/tfrm_bill_m.h"
#include "masterdata/tfrm_shop_m.h"
#include "masterdata/tfrm_units_m.h"
#include "reports/tfrm_units_yf.h"
#include "reports/tfrm_units_ys.h"
#include "read_back.h"
#include "spreadsheet/export_params.h"
#include "spreadsheet/sheet_export.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/grid_export.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {
// Reads cells from the JSON that readBack returns. A row or column past the end gives an empty
// object, so its "t" and "v" read as empty.
QJsonObject cell(const QJsonObject &sheet, int row, int column)   // 1-based, as in the sheet
{
    return sheet[QStringLiteral("cells")].toArray().at(row - 1).toArray().at(column - 1).toObject();
}

// The value turned into text: numbers become their digits and an empty cell becomes an empty
// string.
QString textAt(const QJsonObject &sheet, int row, int column)
{
    return cell(sheet, row, column)[QStringLiteral("v")].toVariant().toString();
}

// Counts rows up to openpyxl's max_row, so trailing empty rows are not counted.
int rowCount(const QJsonObject &sheet) { return int(sheet[QStringLiteral("cells")].toArray().size()); }

// Writes a goods row straight into SShop. Only the code, the name and the purchase price theJH
// vary; every other column is fixed.
void addGoods(const QString &code, const QString &name, double purchase)
{
    Sql::exec("insert into SShop(theNum,theName,theType,theStand,theUnit,theJH,theXS,theCB,theZK,theKCMin,theKCMax,"
              "theCD,thePH,MName,theCS1,theCS2,theCS3,thePY,theDate,Remark,theState,theDel) "
              "values(?,?,'','','个',?,2,1,100,0,0,'','','','','','','','2024-01-01','','启用','否')",
              {code, name, purchase});
}

// Rows given as lists of values under the given aliases.
SheetRows rowsOf(const QStringList &fields, const QList<QVariantList> &data)
{
    // The lambda keeps its own copy of data. QList::value returns a null QVariant past a row's
    // end, so a short row exports empty cells.
    SheetRows r;
    r.fields = fields;
    r.count = data.size();
    r.value = [data](qsizetype row, int column) { return data.at(row).value(column); };
    return r;
}
} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT
private slots:
    // Each test gets a fresh temporary folder. The opener records the file it was asked to open
    // and returns m_opens, so a test can make opening fail. myE is set to "是" so export is allowed
    // unless a test sets "否".
    void init()
    {
        m_out = std::make_unique<QTemporaryDir>();
        GridExport::setFolder(m_out->path());
        GridExport::setOpener([this](const QString &f) {
            m_opened = f;
            return m_opens;
        });
        m_opened.clear();
        m_opens = true;
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
        myE = "是";
    }

    void everyWindowHasItsColumns_data();
    void everyWindowHasItsColumns();
    void goodsListInSortedOrder();
    void rightsAndButtonState();
    void settlementAndBalanceLists_data();
    void settlementAndBalanceLists();
    void unopenedFileNamesItsPath();
    void unwritableFolderShowsMessage();
    void emptyReceiptListHasTotalsRow();
    void totalsSumTheListedRows();
    void lineDetailsHideContactColumns();
    void hiddenCostLeavesNoCostFigures();
    void fundLogBalanceRow();
    void numbersToFourDecimals();
    void dateCells_data();
    void dateCells();
    void goodsLedgerCard();

private:
    // Writes rows straight through SheetExport with the window's ExportParams, without a window.
    // The default title is "A" plus the suffix, for example "A采购入库表" for TfrmJH_M. A write error
    // is only logged, and the file is then read back.
    QJsonObject exportRows(const QString &window, const QStringList &fields, const QList<QVariantList> &data,
                           const SheetExportOptions &options = {})
    {
        const QString file = m_out->filePath(window + ".xlsx");
        SheetExportOptions o = options;
        if (o.title.isEmpty())
            o.title = "A" + ExportParams::find(window)->suffix;
        QString error;
        if (!SheetExport::write(file, *ExportParams::find(window), rowsOf(fields, data), o, &error))
            qWarning("%s", qPrintable(error));
        return readBack(file);
    }

    std::unique_ptr<QTemporaryDir> m_out;
    QString m_opened;
    bool m_opens = true;
};

// The last column letter and the column A option of each window's row, as the table gives
// them independently of its caption list.
void TestGridExport::everyWindowHasItsColumns_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("last");
    const QList<QPair<const char *, const char *>> rows = {
        {"TfrmJH_M", "N"},    {"TfrmXS_M", "N"},     {"TfrmCG_O_M", "N"},   {"TfrmXS_O_M", "N"},
        {"TfrmDB_M", "H"},    {"TfrmBS_M", "G"},     {"TfrmBY_M", "G"},     {"TfrmCZ_M", "H"},
        {"TfrmFK_M1", "I"},   {"TfrmSK_M1", "I"},    {"TfrmJH_MX", "R"},    {"TfrmXS_MX", "U"},
        {"TfrmCG_O_MX", "R"}, {"TfrmXS_O_MX", "R"},  {"TfrmDB_MX", "N"},    {"TfrmBS_MX", "N"},
        {"TfrmBY_MX", "N"},   {"TfrmShop_M", "L"},   {"TfrmUnits_M", "K"},  {"TfrmKC", "L"},
        {"TfrmList", "I"},    {"TfrmSList", "J"},    {"TfrmUnits_YF", "G"}, {"TfrmUnits_YS", "G"},
        {"TfrmBB_D", "AF"},   {"TfrmBB_M", "AF"},    {"TfrmBB_Y", "AF"},    {"TfrmJH_FKQ", "O"},
        {"TfrmCG_O_SKQ", "O"}, {"TfrmXS_SKQ", "O"},  {"TfrmXS_O_FKQ", "O"}, {"TfrmBB_CG", "D"},
        {"TfrmBB_CT", "D"},   {"TfrmBB_XS", "D"},    {"TfrmBB_XT", "D"},    {"TfrmStockTakeManage", "S"},
        {"TfrmRetailShifts", "K"}, {"TfrmBatchStock", "N"}};
    for (const auto &r : rows)
        QTest::newRow(r.first) << QString(r.first) << QString(r.second);
    // Equal counts mean every window ExportParams knows has a row in this table.
    QCOMPARE(ExportParams::windows().size(), rows.size());
}

void TestGridExport::everyWindowHasItsColumns()
{
    QFETCH(QString, window);
    QFETCH(QString, last);
    const ExportParams *p = ExportParams::find(window);
    QVERIFY(p);
    // Column letters become a 1-based index, for example "N" → 14 and "AF" → 1 × 26 + 6 = 32.
    // lastColumn is zero-based, so 1 is subtracted.
    int index = 0;
    for (QChar c : last)
        index = index * 26 + (c.unicode() - 'A' + 1);
    QCOMPARE(p->lastColumn(), index - 1);
    // Columns kept as text must be date columns, the goods code, the card number, the batch number
    // or the expiry date.
    for (const ExportColumn &c : p->columns)
        if (c.text)
            QVERIFY2(c.field.contains("日期") || c.field == "商品编码" || c.field == "会员卡号" || c.field == "批号" || c.field == "有效期至", qPrintable(c.field));
}

void TestGridExport::goodsListInSortedOrder()
{
    TestDb db;
    // The shop name becomes the start of both the title and the file name.
    myShopName = "禾岚小店";
    addGoods("00123", "苹果", 3.5);
    // A name that looks like a formula must come back as plain text.
    addGoods("B2", "=SUM(A1:A2)", 10);
    // 0.1 + 0.2 is not exactly 0.3 as a double; the export rounds it, and it is checked as 0.3
    // below.
    addGoods("C3", "香蕉", 0.1 + 0.2);
    TfrmShop_M w;
    w.query();
    w.grid()->result()->toggleSort(w.grid()->result()->column("采购单价"));
    // A second toggle sorts descending, so purchase prices 10, 3.5 and 0.3 put the codes in the
    // order B2, 00123, C3.
    w.grid()->result()->toggleSort(w.grid()->result()->column("采购单价"));   // descending
    w.excelButton()->click();

    QVERIFY(!m_opened.isEmpty());
    QVERIFY(QFileInfo(m_opened).fileName().startsWith("禾岚小店商品表 "));
    QVERIFY(m_opened.endsWith(".xlsx"));
    const QJsonObject s = readBack(m_opened);
    QCOMPARE(textAt(s, 1, 1), QString("禾岚小店商品表"));
    // The title spans all 12 columns, A to L.
    QVERIFY(s["merged"].toArray().contains(QJsonValue("A1:L1")));
    QCOMPARE(cell(s, 1, 1)["font"].toString(), QString("宋体"));
    QCOMPARE(cell(s, 1, 1)["size"].toDouble(), 16.0);
    QVERIFY(cell(s, 1, 1)["bold"].toBool() && cell(s, 1, 1)["centre"].toBool() && cell(s, 1, 1)["vcentre"].toBool());
    const QStringList header = {"序号", "商品编码", "商品分类", "商品名称", "规格型号", "单位",
                                "采购单价", "销售单价", "备注", "状态", "批发价", "会员价"};
    for (int c = 1; c <= header.size(); ++c) {
        QCOMPARE(textAt(s, 2, c), header.at(c - 1));
        QVERIFY(cell(s, 2, c)["bold"].toBool() && cell(s, 2, c)["border"].toBool());
    }
    // Title, header and three goods rows.
    QCOMPARE(rowCount(s), 5);   // no totals row for goods
    const QStringList codes = {"B2", "00123", "C3"};
    for (int r = 0; r < 3; ++r) {
        // Column 1 holds a centred serial number that follows the sorted order.
        QCOMPARE(cell(s, r + 3, 1)["v"].toInt(), r + 1);
        QVERIFY(cell(s, r + 3, 1)["centre"].toBool());
        QCOMPARE(textAt(s, r + 3, 2), codes.at(r));
        QCOMPARE(cell(s, r + 3, 2)["t"].toString(), QString("s"));
        // Codes are text cells with the "@" format, so "00123" keeps its leading zeros.
        QCOMPARE(cell(s, r + 3, 2)["format"].toString(), QString("@"));
        QCOMPARE(cell(s, r + 3, 7)["t"].toString(), QString("n"));
        QCOMPARE(cell(s, r + 3, 7)["size"].toDouble(), 9.0);
        QVERIFY(cell(s, r + 3, 10)["border"].toBool());
    }
    QCOMPARE(textAt(s, 3, 4), QString("=SUM(A1:A2)"));   // text, not a formula
    QCOMPARE(cell(s, 3, 4)["t"].toString(), QString("s"));
    QCOMPARE(cell(s, 5, 7)["v"].toDouble(), 0.3);
    QCOMPARE(s["widths"]["D"]["width"].toDouble() > 29, true);
    QCOMPARE(s["orientation"].toString(), QString("landscape"));
    // &N and &P are the footer fields for the page count and the page number.
    QCOMPARE(s["footer"].toString(), QString("禾岚进销存软件  共&N页，第&P页"));
}

// The Excel button stays disabled and the Excel action stays off the popup menu until the first
// query; after it, the action is the menu's last entry.
void TestGridExport::rightsAndButtonState()
{
    TestDb db;
    addGoods("A1", "笔", 1);
    TfrmUnits_M units;
    TfrmShop_M w;
    QVERIFY(!w.excelButton()->isEnabled());
    QVERIFY(!w.popupMenu()->actions().contains(w.excelAction()));
    w.query();
    QVERIFY(w.excelButton()->isEnabled());
    QCOMPARE(w.popupMenu()->actions().last(), w.excelAction());
    QCOMPARE(units.excelButton()->text(), QString("Excel"));

    // Without the export right, both the button and the menu action do nothing: no file, no open
    // and no message.
    myE = "否";
    w.excelButton()->click();
    w.excelAction()->trigger();
    QVERIFY(m_opened.isEmpty());
    QVERIFY(QDir(m_out->path()).isEmpty());
    QVERIFY(Msg::history().isEmpty());

    myE = "是";
    w.excelAction()->trigger();
    QVERIFY(QFileInfo::exists(m_opened));
}

// The settlement queries, receivables and payables, and the payment and receipt bill
// lists: "Excel" after the first search, the export right obeyed (the receipt list too),
// and the sheet's columns drawn from fields the window's list really has.
void TestGridExport::settlementAndBalanceLists_data()
{
    // Eight windows, each with the right allowed and refused, make 16 rows.
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("right");
    for (const char *w : {"TfrmJH_FKQ", "TfrmCG_O_SKQ", "TfrmXS_SKQ", "TfrmXS_O_FKQ", "TfrmUnits_YS", "TfrmUnits_YF",
                          "TfrmFK_M1", "TfrmSK_M1"})
        for (bool right : {true, false})
            QTest::addRow("%s %s", w, right ? "allowed" : "refused") << QString(w) << right;
}

void TestGridExport::settlementAndBalanceLists()
{
    QFETCH(QString, window);
    QFETCH(bool, right);
    TestDb db;
    myShopName = "禾岚小店";
    const QMap<QString, std::function<ListWindow *()>> make = {
        {"TfrmJH_FKQ", [] { return new TfrmJH_FKQ; }},     {"TfrmCG_O_SKQ", [] { return new TfrmCG_O_SKQ; }},
        {"TfrmXS_SKQ", [] { return new TfrmXS_SKQ; }},     {"TfrmXS_O_FKQ", [] { return new TfrmXS_O_FKQ; }},
        {"TfrmUnits_YS", [] { return new TfrmUnits_YS; }}, {"TfrmUnits_YF", [] { return new TfrmUnits_YF; }},
        {"TfrmFK_M1", [] { return new TfrmFK_M1; }},       {"TfrmSK_M1", [] { return new TfrmSK_M1; }}};
    // Every tag in the data has a factory in the map, so value() never returns an empty function
    // here.
    std::unique_ptr<ListWindow> w(make.value(window)());
    QVERIFY(w->excelButton());
    QVERIFY(!w->excelButton()->isEnabled());
    w->query();
    QVERIFY(w->excelButton()->isEnabled());
    QCOMPARE(w->popupMenu()->actions().last(), w->excelAction());

    // Every export column must name a field that the window's result model really has.
    const ExportParams *p = ExportParams::find(window);
    for (const ExportColumn &c : p->columns)
        QVERIFY2(w->grid()->result()->fields().contains(c.field), qPrintable(c.field));

    myE = right ? "是" : "否";
    w->excelButton()->click();
    if (!right) {
        QVERIFY(m_opened.isEmpty());
        QVERIFY(QDir(m_out->path()).isEmpty());
        return;
    }
    const QJsonObject s = readBack(m_opened);
    // The title is the shop name plus the window's suffix. Column 1 holds the serial number
    // header, so the captions start at column 2.
    QCOMPARE(textAt(s, 1, 1), "禾岚小店" + p->suffix);
    for (int c = 0; c < p->columns.size(); ++c)
        QCOMPARE(textAt(s, 2, c + 2), p->columns.at(c).caption);
}

void TestGridExport::unopenedFileNamesItsPath()
{
    TestDb db;
    TfrmUnits_M w;
    w.query();
    // When the opener fails, one message names the native path of a file that was still written.
    m_opens = false;
    w.excelButton()->click();
    QCOMPARE(Msg::history().size(), 1);
    QVERIFY(Msg::lastText().contains(QDir::toNativeSeparators(m_opened)));
    QVERIFY(QFileInfo::exists(m_opened));
}

void TestGridExport::unwritableFolderShowsMessage()
{
    TestDb db;
    QFile blocker(m_out->filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder below a regular file cannot be created, so the export stops with the message and
    // nothing is opened.
    GridExport::setFolder(m_out->filePath("file/below"));   // a folder inside a file
    TfrmUnits_M w;
    w.query();
    w.excelButton()->click();
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(Msg::lastText(), QString("无法创建Xls文件，请确认是否安装EXCEL"));
}

void TestGridExport::emptyReceiptListHasTotalsRow()
{
    // With no rows there is the title, the header and the totals row. The header runs to column N
    // (14), and the totals row has text only in column 1.
    const QJsonObject s = exportRows("TfrmJH_M", {"采购日期", "单号", "合计金额"}, {});
    QCOMPARE(rowCount(s), 3);
    QCOMPARE(textAt(s, 1, 1), QString("A采购入库表"));
    QCOMPARE(textAt(s, 2, 14), QString("备注"));
    QCOMPARE(textAt(s, 3, 1), QString("合计"));
    for (int c = 2; c <= 14; ++c)
        QCOMPARE(cell(s, 3, c)["t"].toString(), QString());
    for (int r = 2; r <= 3; ++r)
        for (int c = 1; c <= 14; ++c)
            QVERIFY2(cell(s, r, c)["border"].toBool(), qPrintable(QString("%1,%2").arg(r).arg(c)));
}

void TestGridExport::totalsSumTheListedRows()
{
    const QStringList f = {"采购日期", "单号", "合计金额", "付款金额", "应付金额"};
    // Data fills rows 3 to 5 and the totals go in row 6. Column 1 is the serial number, so the
    // date is in column 2 and stays text for this window. Column 8 sums 10.5 + 0.1 + 0.2 = 10.8,
    // column 9 sums 10.5 + 0 + empty = 10.5, column 10 sums 0 + 0.1 + 0.2 = 0.3, and column 11
    // gets no total.
    const QJsonObject s = exportRows("TfrmJH_M", f,
                                     {{"2024-03-05", "JH240305-0001", 10.5, 10.5, 0.0},
                                      {"2024-03-06", "JH240306-0001", 0.1, 0.0, 0.1},
                                      {"2024-03-06", "JH240306-0002", 0.2, QVariant(), 0.2}});
    QCOMPARE(rowCount(s), 6);
    QCOMPARE(textAt(s, 3, 2), QString("2024-03-05"));
    QCOMPARE(cell(s, 3, 2)["t"].toString(), QString("s"));
    QCOMPARE(textAt(s, 6, 1), QString("合计"));
    QVERIFY(cell(s, 6, 1)["centre"].toBool());
    QCOMPARE(cell(s, 6, 8)["v"].toDouble(), 10.8);
    QCOMPARE(cell(s, 6, 9)["v"].toDouble(), 10.5);
    QCOMPARE(cell(s, 6, 10)["v"].toDouble(), 0.3);
    QCOMPARE(cell(s, 6, 11)["t"].toString(), QString());
}

void TestGridExport::lineDetailsHideContactColumns()
{
    // In transfer details neither the serial number nor the totals label is centred, and column E
    // stays visible.
    const QJsonObject s = exportRows("TfrmDB_MX", {"调拨日期", "数量"}, {{"2024-03-05", 2}});
    QVERIFY(!cell(s, 3, 1)["centre"].toBool());
    QVERIFY(!cell(s, 4, 1)["centre"].toBool());   // "合计" of the transfer details
    QVERIFY(!s["widths"]["E"]["hidden"].toBool());

    // In purchase line details the contact, phone and address columns E to G are written but
    // hidden. The phone stays text, and the code "007" keeps its zeros in H.
    const QJsonObject mx = exportRows("TfrmJH_MX", {"联系人", "联系电话", "地址", "商品编码"},
                                      {{"张三", "13800000000", "北京", "007"}});
    for (const char *c : {"E", "F", "G"})
        QVERIFY2(mx["widths"][c]["hidden"].toBool(), c);
    QVERIFY(!mx["widths"]["H"]["hidden"].toBool());
    QCOMPARE(textAt(mx, 3, 5), QString("张三"));            // written, only hidden
    QCOMPARE(cell(mx, 3, 6)["t"].toString(), QString("s"));  // a phone number stays text
    QCOMPARE(textAt(mx, 3, 8), QString("007"));
}

void TestGridExport::hiddenCostLeavesNoCostFigures()
{
    const QStringList f = {"销售日期", "数量", "金额", "成本", "利润"};
    const QList<QVariantList> data = {{"2024-03-05", 10, 80, 50, 30}};
    SheetExportOptions o;
    o.hideCost = true;
    // With hideCost, cost (P) and profit (Q) are left empty in both the data row and the totals
    // row, and their columns are hidden; the amount 80 still appears in row 3 and in the totals
    // row 4.
    const QJsonObject s = exportRows("TfrmXS_MX", f, data, o);
    // 数量 N, 金额 O, 成本 P, 利润 Q
    QCOMPARE(cell(s, 3, 15)["v"].toDouble(), 80.0);
    QCOMPARE(cell(s, 4, 15)["v"].toDouble(), 80.0);
    for (int c : {16, 17})
        for (int r : {3, 4})
            QCOMPARE(cell(s, r, c)["t"].toString(), QString());
    QVERIFY(s["widths"]["P"]["hidden"].toBool() && s["widths"]["Q"]["hidden"].toBool());

    // Without the option, the totals row carries the cost 50 and the profit 30.
    const QJsonObject shown = exportRows("TfrmXS_MX", f, data);
    QCOMPARE(cell(shown, 4, 16)["v"].toDouble(), 50.0);
    QCOMPARE(cell(shown, 4, 17)["v"].toDouble(), 30.0);
}

void TestGridExport::fundLogBalanceRow()
{
    // The totals row 5 is not centred. It sums income 100 and expense 30.25 and puts "结余" in G
    // with 100 − 30.25 = 69.75 in H.
    const QJsonObject s = exportRows("TfrmList", {"营业日期", "收入金额", "支出金额"},
                                     {{"2024-03-05", 100, QVariant()}, {"2024-03-06", QVariant(), 30.25}});
    QCOMPARE(textAt(s, 5, 1), QString("合计"));
    QVERIFY(!cell(s, 5, 1)["centre"].toBool());
    QCOMPARE(cell(s, 5, 5)["v"].toDouble(), 100.0);
    QCOMPARE(cell(s, 5, 6)["v"].toDouble(), 30.25);
    QCOMPARE(textAt(s, 5, 7), QString("结余"));
    QCOMPARE(cell(s, 5, 8)["v"].toDouble(), 69.75);

    // With no rows, the totals row 3 still has numeric zeros.
    const QJsonObject empty = exportRows("TfrmList", {"营业日期", "收入金额", "支出金额"}, {});
    QCOMPARE(cell(empty, 3, 5)["v"].toDouble(), 0.0);
    QCOMPARE(cell(empty, 3, 5)["t"].toString(), QString("n"));
    QCOMPARE(cell(empty, 3, 8)["v"].toDouble(), 0.0);
}

// Numbers are written to the four decimals the program stores, so the sheet's own sums
// match the list's; sums and the balance too.
void TestGridExport::numbersToFourDecimals()
{
    // Each value is rounded to four decimals: 81.17999… → 81.18, 0.1 + 0.2 → 0.3, 1.23456 →
    // 1.2346, and −0.00001 → 0 with no negative sign (checked by signbit). Large values are kept.
    const QJsonObject s = exportRows("TfrmFK_M1", {"付款金额"},
                                     {{81.17999999999999}, {0.1 + 0.2}, {1.23456}, {-0.00001}, {123456789012.5}});
    const QList<double> written = {81.18, 0.3, 1.2346, 0.0, 123456789012.5};
    for (int r = 0; r < written.size(); ++r) {
        QCOMPARE(cell(s, r + 3, 5)["t"].toString(), QString("n"));
        const double v = cell(s, r + 3, 5)["v"].toDouble();
        QVERIFY2(v == written.at(r) && !std::signbit(v), qPrintable(QString::number(v, 'g', 17)));
    }

    // Sums are rounded too, so exact == holds: 100.1 + 0.2 = 100.3, 0.3 + 19 = 19.3, and the
    // balance 100.3 − 19.3 = 81.
    const QJsonObject log = exportRows("TfrmList", {"营业日期", "收入金额", "支出金额"},
                                       {{"2024-03-05", 100.1, 0.1 + 0.2}, {"2024-03-06", 0.2, 19.0}});
    QVERIFY(cell(log, 5, 5)["v"].toDouble() == 100.3);
    QVERIFY(cell(log, 5, 6)["v"].toDouble() == 19.3);
    QVERIFY(cell(log, 5, 8)["v"].toDouble() == 81.0);
}

// A date column that is not kept as text gets a date cell where the value is a whole date;
// a year, a month kept as text, a date with a time and the text date columns stay text.
void TestGridExport::dateCells_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("format");
    // Each row gives the expected cell kind ("d" date or "s" text) and the number format read
    // back.
    QTest::newRow("transfer date") << "TfrmDB_M" << "调拨日期" << "2024-03-05" << "d" << "yyyy-mm-dd";
    QTest::newRow("transfer line date") << "TfrmDB_MX" << "调拨日期" << "2024-03-05" << "d" << "yyyy-mm-dd";
    QTest::newRow("assembly date") << "TfrmCZ_M" << "拆装日期" << "2024-03-05" << "d" << "yyyy-mm-dd";
    QTest::newRow("payment date") << "TfrmFK_M1" << "付款日期" << "2024-12-31" << "d" << "yyyy-mm-dd";
    QTest::newRow("receipt date") << "TfrmSK_M1" << "收款日期" << "2024-02-29" << "d" << "yyyy-mm-dd";
    QTest::newRow("daily report") << "TfrmBB_D" << "日期" << "2024-03-05" << "d" << "yyyy-mm-dd";
    QTest::newRow("statistics by date") << "TfrmBB_CG" << "采购日期" << "2024-03-05" << "d" << "yyyy-mm-dd";
    QTest::newRow("yearly report year") << "TfrmBB_Y" << "日期" << "2024" << "s" << "General";
    QTest::newRow("monthly report month") << "TfrmBB_M" << "日期" << "2024-03" << "s" << "@";
    QTest::newRow("date with a time") << "TfrmDB_M" << "调拨日期" << "2024-03-05 10:00:00" << "s" << "General";
    QTest::newRow("not a date") << "TfrmDB_M" << "调拨日期" << "2024-02-30" << "s" << "General";
    QTest::newRow("purchase date text") << "TfrmJH_M" << "采购日期" << "2024-03-05" << "s" << "@";
    QTest::newRow("settled payment date text") << "TfrmJH_FKQ" << "付款日期" << "2024-03-05" << "s" << "@";
}

void TestGridExport::dateCells()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, kind);
    QFETCH(QString, format);
    const QJsonObject s = exportRows(window, {field}, {{value}});
    const ExportParams *p = ExportParams::find(window);
    // If the window's first export column has no field, the value is looked up in column 2;
    // otherwise it sits at the field's zero-based column plus one.
    const int column = p->columns.first().field.isEmpty() ? 2 : p->columnOf(field) + 1;
    QCOMPARE(cell(s, 3, column)["t"].toString(), kind);
    QCOMPARE(textAt(s, 3, column), value);
    QCOMPARE(cell(s, 3, column)["format"].toString(), format);
    QVERIFY(cell(s, 3, column)["border"].toBool());
    QCOMPARE(cell(s, 3, column)["size"].toDouble(), 9.0);
}

void TestGridExport::goodsLedgerCard()
{
    SheetExportOptions o;
    // The card's eight values fill rows 2 to 4 above the list: the code lands in C2, the name in
    // G2, 0.5 in G3 and the remark in C4.
    o.goodsCard = {"00123", "文具", "铅笔", "HB", "支", 0.5, 1.5, "备注文字"};
    const QJsonObject s = exportRows("TfrmSList", {"营业日期", "单号", "入库数量"},
                                     {{"2024-03-05", "JH240305-0001", 10}, {"2024-03-06", "JH240306-0001", 5}}, o);
    const QJsonArray merged = s["merged"].toArray();
    // The title spans A1:J1, and the card's labels and values are merged ranges in rows 2 to 4.
    for (const char *r : {"A1:J1", "A2:B2", "G2:J2", "A3:B3", "I3:J3", "A4:B4", "C4:J4"})
        QVERIFY2(merged.contains(QJsonValue(r)), r);
    QCOMPARE(textAt(s, 2, 3), QString("00123"));
    QCOMPARE(textAt(s, 2, 7), QString("铅笔"));
    QCOMPARE(cell(s, 3, 7)["v"].toDouble(), 0.5);
    QCOMPARE(textAt(s, 4, 3), QString("备注文字"));
    QVERIFY(cell(s, 2, 1)["border"].toBool() && !cell(s, 2, 1)["bold"].toBool());
    // The list header moves down to row 5, and the data rows 6 and 7 are numbered from 1.
    QCOMPARE(textAt(s, 5, 1), QString("序号"));
    QVERIFY(cell(s, 5, 2)["bold"].toBool() && !cell(s, 5, 2)["centre"].toBool());
    QCOMPARE(cell(s, 6, 1)["v"].toInt(), 1);
    QCOMPARE(cell(s, 7, 1)["v"].toInt(), 2);
    QCOMPARE(textAt(s, 7, 6), QString("JH240306-0001"));
    // Seven rows in total, so the goods card has no totals row.
    QCOMPARE(rowCount(s), 7);
}

QTEST_MAIN(TestGridExport)
#include "tst_grid_export.moc"
