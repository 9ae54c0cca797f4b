// The purchase and sales statistics by each grouping, and the fund-flow log's filters
// and totals.
#include "bills/bill_fixture.h"
#include "posting/tfrm_dm.h"
#include "reports/fund_flow_log.h"
#include "reports/tfrm_bb_stat.h"
#include "reports/tfrm_list.h"
#include "support/test_db.h"
#include "ui/date_range_edit.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace BillFixture;

namespace {
// Inserts one bill header into the table named by head, with a fixed remark. Rows are live unless
// del is "是", and the extra flag yc defaults to "否".
void addBill(const QString &head, const QString &num, const QString &date, qint64 unit, const QString &ware,
             const QString &handler, const QString &user, const QString &del = "否", const QString &yc = "否")
{
    // Only the UJH and UXS tables get the theYC column. The value list grows by one to match the
    // extra placeholder, so both must change together.
    const bool hasYC = head == "UJH" || head == "UXS";
    Sql::exec(QString("insert into %1(theNum,myDate,UID,WName,UName,IName,theDel,Remark%2) values(?,?,?,?,?,?,?,'备'%3)")
                  .arg(head, hasYC ? ",theYC" : "", hasYC ? ",?" : ""),
              hasYC ? QVariantList{num, date, unit, ware, handler, user, del, yc}
                    : QVariantList{num, date, unit, ware, handler, user, del});
}

// theSum is stored as price × count, so a line of 4 at price 5 holds 20. The statistics add these
// sums to get their 金额 column.
void addLine(const QString &lines, const QString &num, qint64 goods, double price, double count)
{
    Sql::exec(QString("insert into %1(theNum,SID,thePrice,theCount,theSum) values(?,?,?,?,?)").arg(lines),
              {num, goods, price, count, price * count});
}

// Joins each row's columns with '|' and sorts the rows. The expected lists can then be compared
// without depending on the order the query returns rows in.
QStringList rowsOf(ResultGrid *g)
{
    QStringList out;
    ResultModel *m = g->result();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cols;
        for (int c = 0; c < m->columnCount(); ++c)
            cols << m->data(m->index(r, c)).toString();
        out << cols.join('|');
    }
    out.sort();
    return out;
}
} // namespace

class TestStatisticsAndLogs : public QObject
{
    Q_OBJECT
private slots:
    void init() { Msg::answerWith(QMessageBox::Ok); }   // an error shows, never waits
    void statisticsGroupings_data();
    void statisticsGroupings();
    void statisticsOfEachKind();
    void fundFlowEveryType();
    void fundFlowDatesAndTotals();
};

// Each row gives the text typed into the grouping box, whether the date range applies, the
// expected title of the first column, and the sorted "key|数量|金额" rows. For example, 甲 gets count
// 1+4=5 and sum 5+20=25 from CG1. 乙 gets 1+1=2 and 4+3=7 from CG2.
void TestStatisticsAndLogs::statisticsGroupings_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("dated");      // the date box stays ticked (2024-03-01 … 2024-03-31)
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("rows");
    // Live bills CG1 (甲, 3-02, pre-stored) and CG2 (乙, 3-10); CG3 (甲) deleted; CG4 (甲)
    // dated 2024-02-20, outside the date range.
    QTest::newRow("unit (default)") << "供应商" << true << "供应商" << QStringList{"乙|2|7", "甲|5|25"};
    QTest::newRow("date") << "采购日期" << true << "采购日期" << QStringList{"2024-03-02|5|25", "2024-03-10|2|7"};
    QTest::newRow("bill") << "单号" << true << "单号" << QStringList{"CG1|5|25", "CG2|2|7"};
    // 梨 adds up three lines, 4+1+1=6 pieces worth 20+4+3=27. 苹果 has only CG1's single line at 5.
    QTest::newRow("goods") << "商品名称" << true << "商品名称" << QStringList{"梨|6|27", "苹果|1|5"};
    // Price grouping keys on the line price: at price 5 there is one apple and four pears, 5
    // pieces worth 25.
    QTest::newRow("price") << "单价" << true << "单价" << QStringList{"3|1|3", "4|1|4", "5|5|25"};
    QTest::newRow("contact") << "联系人" << true << "联系人" << QStringList{"张三|5|25", "李四|2|7"};
    QTest::newRow("warehouse") << "仓库名称" << true << "仓库名称" << QStringList{"分仓|2|7", "商品仓库|5|25"};
    QTest::newRow("handler") << "经手人" << true << "经手人" << QStringList{"店小二|2|7", "掌柜|5|25"};
    QTest::newRow("typed user") << "录入人" << true << "录入人" << QStringList{"乙用户|2|7", "甲用户|5|25"};
    // Text that names no grouping falls back to the unit grouping, including its 供应商 title.
    QTest::newRow("unknown text") << "随便" << true << "供应商" << QStringList{"乙|2|7", "甲|5|25"};
    // With the date box unticked, CG4 joins 甲: 5+10=15 pieces and 25+50=75. The deleted CG3 is
    // still left out.
    QTest::newRow("no dates: all live bills") << "供应商" << false << "供应商"
                                              << QStringList{"乙|2|7", "甲|15|75"};
}

void TestStatisticsAndLogs::statisticsGroupings()
{
    QFETCH(QString, group);
    QFETCH(bool, dated);
    QFETCH(QString, title);
    QFETCH(QStringList, rows);
    TestDb db;
    // The contacts 张三 and 李四 are what the 联系人 grouping lists for these two units.
    const qint64 jia = addUnit("甲", "供应商", "张三"), yi = addUnit("乙", "供应商", "李四");
    const qint64 apple = addGoods("1001", "苹果", 5, 6), pear = addGoods("1002", "梨", 4, 6);
    // A second warehouse gives the warehouse grouping two keys.
    Sql::exec("insert into SWare(theName,Remark,theState) values('分仓','','启用')");
    addBill("UJH", "CG1", "2024-03-02", jia, "商品仓库", "掌柜", "甲用户", "否", "是");
    addLine("UJH_List", "CG1", apple, 5, 1);
    addLine("UJH_List", "CG1", pear, 5, 4);
    addBill("UJH", "CG2", "2024-03-10", yi, "分仓", "店小二", "乙用户");
    addLine("UJH_List", "CG2", pear, 4, 1);
    addLine("UJH_List", "CG2", pear, 3, 1);
    // CG3 is deleted and holds a large line of 100 × 100, so any leak into the totals would be
    // obvious.
    addBill("UJH", "CG3", "2024-03-11", jia, "商品仓库", "掌柜", "甲用户", "是");
    addLine("UJH_List", "CG3", apple, 100, 100);
    addBill("UJH", "CG4", "2024-02-20", jia, "商品仓库", "掌柜", "甲用户");
    addLine("UJH_List", "CG4", apple, 5, 10);

    TfrmBB_CG w;
    QCOMPARE(w.groupBy()->currentText(), QStringLiteral("供应商"));
    // The fixed item order is checked: index 0 is the date grouping and index 2 is the unit
    // grouping, which is also the default.
    QCOMPARE(w.groupBy()->itemText(0) + "," + w.groupBy()->itemText(2), QStringLiteral("采购日期,供应商"));
    w.dates()->setRange(QDate(2024, 3, 1), QDate(2024, 3, 31));
    w.search()->checkFor(w.dates())->setChecked(dated);
    // The grouping is set as edit text rather than by index, so free text such as 随便 reaches the
    // query.
    w.groupBy()->setEditText(group);
    QTest::mouseClick(w.queryButton(), Qt::LeftButton);
    // Every grouping yields three fields: the grouping column, then 数量 and 金额.
    QCOMPARE(w.grid()->result()->fields(), (QStringList{title, "数量", "金额"}));
    QCOMPARE(rowsOf(w.grid()), rows);
}

// Posts one bill to each of the four bill kinds. Bill n has price n and count n, so window i
// expects count i+1 and sum (i+1)², e.g. 3|9 for the sales window. A window that read another
// kind's table would show the wrong pair.
void TestStatisticsAndLogs::statisticsOfEachKind()
{
    TestDb db;
    const qint64 c = addUnit("客户甲", "客户");
    const qint64 g = addGoods("1001", "苹果", 5, 6);
    const struct
    {
        const char *head, *lines;
    } kinds[] = {{"UJH", "UJH_List"}, {"UCG_O", "UCG_O_List"}, {"UXS", "UXS_List"}, {"UXS_O", "UXS_O_List"}};
    int n = 0;
    for (const auto &k : kinds) {
        ++n;
        // Every bill is dated today, so a default date range that includes today still finds it.
        addBill(k.head, QString("B%1").arg(n), QDate::currentDate().toString("yyyy-MM-dd"), c, "商品仓库", "掌柜", "甲");
        addLine(k.lines, QString("B%1").arg(n), g, n, n);
    }
    std::unique_ptr<TfrmBB_Stat> windows[] = {std::make_unique<TfrmBB_CG>(), std::make_unique<TfrmBB_CT>(),
                                              std::make_unique<TfrmBB_XS>(), std::make_unique<TfrmBB_XT>()};
    const QStringList captions = {"采购入库统计", "采购退货统计", "销售出库统计", "销售退货统计"};
    // Purchase windows title their unit column 供应商, sales windows 客户名称.
    const QStringList units = {"供应商", "供应商", "客户名称", "客户名称"};
    for (int i = 0; i < 4; ++i) {
        TfrmBB_Stat &w = *windows[i];
        QCOMPARE(w.windowTitle(), captions.at(i));
        // "甲" matches the unit name 客户甲 as part of the name.
        w.unitFilter()->setText("甲");
        w.query();
        QCOMPARE(rowsOf(w.grid()), QStringList{QString("客户甲|%1|%2").arg(i + 1).arg((i + 1) * (i + 1))});
        QCOMPARE(w.grid()->result()->fields().first(), units.at(i));
    }
}

// Saves one log entry for each of the 16 types, with number N<i>, income i and outlay 0. Choosing
// each type in turn must then list exactly that one entry.
void TestStatisticsAndLogs::fundFlowEveryType()
{
    TestDb db;
    const QStringList &types = FundFlowLog::types();
    // The filter box is expected to hold exactly the types that FundFlowLog lists.
    QCOMPARE(types.size(), 16);
    for (int i = 0; i < types.size(); ++i)
        TfrmDM::SaveList(types.at(i), QString("N%1").arg(i), i, 0, "现金", "掌柜", "系统管理员");
    TfrmList w;
    QCOMPARE(w.typeFilter()->count(), 16);
    for (int i = 0; i < types.size(); ++i) {
        w.typeFilter()->setCurrentIndex(i);
        emit w.typeFilter()->activated(i);   // as a user's choice: ticks the box
        QTest::mouseClick(w.queryButton(), Qt::LeftButton);
        // Columns read date|type|number|income|outlay|account|handler|user. The date 2024-03-05 is
        // what every entry is expected to carry here.
        QCOMPARE(rowsOf(w.grid()),
                 QStringList{QString("2024-03-05|%1|N%2|%3|0|现金|掌柜|系统管理员").arg(types.at(i)).arg(i).arg(i)});
    }
}

// Four entries on four work dates. With the date box unticked, all four are listed: income
// 0.1+0.2+100 minus outlay 0.3 leaves a balance of 100. The range 03-01…03-05 keeps only 0.2 in
// and 0.3 out. The totals arrive after the rows, which is why each check first waits until
// totalsPending is false.
void TestStatisticsAndLogs::fundFlowDatesAndTotals()
{
    TestDb db;
    const struct
    {
        const char *date, *type;
        double in, out;
    } rows[] = {{"2024-02-28", "销售出库录入", 0.1, 0},
                {"2024-03-01", "销售出库录入", 0.2, 0},
                {"2024-03-05", "采购入库录入", 0, 0.3},
                {"2024-03-10", "收款单录入", 100, 0}};
    for (const auto &r : rows) {
        // Each entry takes its business date from myWorkDate, so it is set before each save.
        myWorkDate = r.date;
        TfrmDM::SaveList(r.type, "X", r.in, r.out, "现金", "掌柜", "系统管理员");
    }
    TfrmList w;
    QVERIFY(!w.search()->checkFor(w.dates())->isChecked());
    QTest::mouseClick(w.queryButton(), Qt::LeftButton);
    QCOMPARE(w.grid()->result()->text(0, "营业日期"), QStringLiteral("2024-03-10"));   // newest first
    QTRY_VERIFY(!w.totalsPending());
    QCOMPARE(w.footer()->text(), QStringLiteral("日志数量：4"));
    QCOMPARE(w.balanceLabel()->text(), QStringLiteral("结余合计：100"));

    w.dates()->fromEdit()->setDate(QDate(2024, 3, 1));
    w.dates()->toEdit()->setDate(QDate(2024, 3, 5));
    // Setting the two date edits is not enough. The range edit's changed signal is what ticks the
    // date box, as the next line checks.
    emit w.dates()->changed();
    QVERIFY(w.search()->checkFor(w.dates())->isChecked());
    QTest::mouseClick(w.queryButton(), Qt::LeftButton);
    QTRY_VERIFY(!w.totalsPending());
    QCOMPARE(w.footer()->text(), QStringLiteral("日志数量：2"));
    QCOMPARE(w.inLabel()->text() + " " + w.outLabel()->text() + " " + w.balanceLabel()->text(),
             QStringLiteral("收入合计：0.2 支出合计：0.3 结余合计：-0.1"));

    // Large totals whose difference a double cannot hold exactly show as money.
    myWorkDate = "2024-03-20";
    TfrmDM::SaveList("收款单录入", "Y", 12687284.88, 0, "现金", "掌柜", "系统管理员");
    TfrmDM::SaveList("付款单录入", "Z", 0, 13382152.354, "现金", "掌柜", "系统管理员");
    // The date box is still ticked from before, so this one-day range selects only the two new
    // entries.
    w.dates()->fromEdit()->setDate(QDate(2024, 3, 20));
    w.dates()->toEdit()->setDate(QDate(2024, 3, 20));
    QTest::mouseClick(w.queryButton(), Qt::LeftButton);
    QTRY_VERIFY(!w.totalsPending());
    // 12687284.88 - 13382152.354 = -694867.474, shown to the thousandth.
    QCOMPARE(w.balanceLabel()->text(), QStringLiteral("结余合计：-694867.474"));
}

QTEST_MAIN(TestStatisticsAndLogs)
#include "tst_statistics_and_logs.moc"
