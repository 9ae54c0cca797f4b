// 数据清空: each group empties exactly its tables; every question is asked before anything is
// emptied; a failure part-way empties nothing and does not end the program.
#include "app/tfrm_clean.h"
#include "storage/data_reset.h"
#include "storage/schema.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/app_exit.h"
#include "ui/message_layer.h"

#include <QCheckBox>
#include <QHash>
#include <QPushButton>
#include <QTest>

namespace {
// One more row in every table, so that each table has something to lose.
QHash<QString, int> fillEveryTable()
{
    // Each table gets one default row, and its count is recorded after the insert so a later test
    // can prove that every count is unchanged.
    QHash<QString, int> counts;
    for (const Schema::TableDef &t : Schema::tables()) {
        Sql::exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t.name));
        counts.insert(t.name, TestDb::count(t.name));
    }
    // Gives the unit a receivable of 5 that emptying the bill groups must carry into its opening
    // row.
    Sql::exec(QStringLiteral("UPDATE SUnits SET theYS = 5"));   // a receivable the unit keeps
    return counts;
}

// Sorted so the result can be compared with the expected lists whatever order Schema::tables()
// uses; right after fillEveryTable it is empty, since every table then has a row.
QStringList emptyTables()
{
    QStringList out;
    for (const Schema::TableDef &t : Schema::tables())
        if (TestDb::count(t.name) == 0)
            out.append(t.name);
    out.sort();
    return out;
}
} // namespace

class TestClean : public QObject
{
    Q_OBJECT
private slots:
    // Exit requests go to a handler that does nothing, so AppExit::requests() can count them while
    // the test process keeps running.
    void initTestCase() { AppExit::setHandler([] {}); }
    void init()
    {
        // Each test starts with no recorded messages and every question answered Yes.
        Msg::clearHistory();
        Msg::answerWith(QMessageBox::Yes);
    }
    void eachGroupEmptiesExactlyItsTables_data();
    void eachGroupEmptiesExactlyItsTables();
    void everyQuestionFirstAndNoSkips();
    void nothingTickedStillEndsTheProgram();
    void failurePartWayEmptiesNothing();
};

void TestClean::eachGroupEmptiesExactlyItsTables_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("tables");
    // One sorted list per group, in the order of DataReset::groups(); some tables, such as UPD or
    // URetailReturn, belong to several groups and are emptied by each of them.
    const QList<QStringList> expected = {
        {"UJH", "UJH_FK", "UJH_List"}, {"UCG_O", "UCG_O_List", "UCG_O_SK"},
        {"URetailHold", "URetailHoldLine", "URetailReturn", "URetailSale", "URetailShift", "URetailShiftBill",
         "URetailShiftLine", "UXS", "UXS_List", "UXS_SK"},
        {"URetailReturn", "URetailShift", "URetailShiftBill", "URetailShiftLine", "UXS_O", "UXS_O_FK", "UXS_O_List"}, {"UDB", "UDB_List"}, {"UBS", "UBS_List", "UPD", "UPD_List"},
        {"UBY", "UBY_List", "UPD", "UPD_List"}, {"UCZ", "UCZ_I_List", "UCZ_O_List"}, {"UFK"}, {"USK"},
        {"SWare", "UBatch", "UKC", "UList", "UPD", "UPD_List"},
        {"SList", "SShop", "SShopPrice", "SShopUnit", "SType", "UBatch", "UPD", "UPD_List", "URetailHold", "URetailHoldLine"},
        {"SMember", "SUnits", "SUnitsQC"}};
    for (int i = 0; i < expected.size(); ++i)
        QTest::newRow(qPrintable(DataReset::groups().at(i).caption)) << i << expected.at(i);
}

void TestClean::eachGroupEmptiesExactlyItsTables()
{
    QFETCH(int, group);
    QFETCH(QStringList, tables);
    TestDb db;
    fillEveryTable();
    // The count taken before the window opens lets the test prove that exactly one exit request
    // follows a successful clean.
    const int exits = AppExit::requests();
    TfrmClean w;
    QCOMPARE(w.windowTitle(), QString("数据清空"));
    w.box(group)->setChecked(true);
    w.cleanButton()->click();
    QCOMPARE(emptyTables(), tables);
    // Emptied bills leave the units' balances as they stand: they become the openings.
    if (group < DataReset::BillGroups)
        QCOMPARE(TestDb::rows("SELECT o.theYS, o.theYF FROM SUnitsQC o JOIN SUnits u ON u.ID = o.UID"), QStringList({"5|0"}));
    QCOMPARE(Msg::lastText(), QString("数据清空成功，请重新打开软件！"));
    QCOMPARE(AppExit::requests(), exits + 1);
}

void TestClean::everyQuestionFirstAndNoSkips()
{
    TestDb db;
    fillEveryTable();
    TfrmClean w;
    // Ticks the purchase receipt, sales issue and unit groups, whose warnings appear in that order
    // in the expected texts.
    for (int i : {0, 2, 12})
        w.box(i)->setChecked(true);
    int questions = 0;
    // Plain notices get Ok; any table already empty while a Yes/No question is asked gets Cancel,
    // which would break the expected sequence; the second question, the one for sales issues, gets
    // No.
    Msg::setResponder([&](const Msg::Record &r) {
        if (r.buttons != (QMessageBox::Yes | QMessageBox::No))
            return QMessageBox::Ok;
        // Nothing is emptied while the questions are being asked.
        if (!emptyTables().isEmpty())
            return QMessageBox::Cancel;
        // Answering No to the sales question skips only that group: the unit group is still asked
        // and emptied, so the result holds the purchase and unit tables alone.
        return ++questions == 2 ? QMessageBox::No : QMessageBox::Yes;
    });
    w.cleanButton()->click();
    QStringList texts;
    for (const Msg::Record &r : Msg::history())
        texts << r.text;
    // On the server the question also says that every workstation's data goes.
    const QString asked = TestDb::onServer()
        ? QStringLiteral("确认要清空吗？该清空将不可恢复！\n\n数据库在服务器上，为所有工作站共用：清空后，每个工作站的这些数据都没有了。"
                         "\n目前没有其他工作站连接着该数据库。")
        : QStringLiteral("确认要清空吗？该清空将不可恢复！");
    QCOMPARE(texts, QStringList({"您正在清空 全部 采购入库单 数据，请谨慎操作！", asked,
                                 "您正在清空 全部 销售出库单 数据，请谨慎操作！", asked,
                                 "您正在清空 全部 往来单位信息 数据，请谨慎操作！", asked,
                                 "数据清空成功，请重新打开软件！"}));
    const Msg::Record question = Msg::history().at(1);
    QCOMPARE(question.caption, QString("清空"));
    // No is the question's default button, so a stray Enter empties nothing.
    QCOMPARE(question.defaultButton, QMessageBox::No);
    QCOMPARE(emptyTables(), QStringList({"SMember", "SUnits", "SUnitsQC", "UJH", "UJH_FK", "UJH_List"}));
}

void TestClean::nothingTickedStillEndsTheProgram()
{
    TestDb db;
    fillEveryTable();
    const int exits = AppExit::requests();
    TfrmClean w;
    w.cleanButton()->click();
    // With nothing ticked, the only message is the success notice; nothing is emptied, yet exit is
    // still requested.
    QCOMPARE(Msg::history().size(), 1);
    QCOMPARE(Msg::lastText(), QString("数据清空成功，请重新打开软件！"));
    QCOMPARE(AppExit::requests(), exits + 1);
    QVERIFY(emptyTables().isEmpty());
}

void TestClean::failurePartWayEmptiesNothing()
{
    TestDb db;
    const QHash<QString, int> before = fillEveryTable();
    // The sales issue table refuses to be emptied, as a locked table would.
    TestDb::failOn("refuse", "DELETE", "UXS", "table is locked");
    const int exits = AppExit::requests();
    TfrmClean w;
    for (int i : {0, 2, 11})
        w.box(i)->setChecked(true);
    w.cleanButton()->click();
    // The failure ends on a critical message carrying the database's error text, with no success
    // text anywhere in the history.
    QCOMPARE(Msg::history().last().icon, QMessageBox::Critical);
    QVERIFY2(Msg::lastText().contains("table is locked"), qPrintable(Msg::lastText()));
    for (const Msg::Record &r : Msg::history())
        QVERIFY(!r.text.contains("成功"));
    // A failed clean asks for no exit, so the program keeps running.
    QCOMPARE(AppExit::requests(), exits);
    QVERIFY(emptyTables().isEmpty());
    // Every table keeps exactly the count it had after filling, so the work done before the
    // failure was undone as well.
    for (auto it = before.begin(); it != before.end(); ++it)
        QCOMPARE(TestDb::count(it.key()), it.value());
}

QTEST_MAIN(TestClean)
#include "tst_clean.moc"
