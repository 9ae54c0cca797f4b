// Warehouses, payment methods and handlers, driven through their windows.
#include "masterdata/tfrm_account.h"
#include "masterdata/tfrm_staff.h"
#include "masterdata/tfrm_ware.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/db_com.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
// Chooses the window by table name; any name other than SWare or SAccount opens the staff window.
// The wait for activation matters because the tests check keyboard focus, and a failed wait only
// warns, leaving those focus checks to report it.
std::unique_ptr<TfrmRegister> open(const QString &table)
{
    std::unique_ptr<TfrmRegister> w;
    if (table == QLatin1String("SWare"))
        w.reset(new TfrmWare);
    else if (table == QLatin1String("SAccount"))
        w.reset(new TfrmAccount);
    else
        w.reset(new TfrmStaff);
    w->show();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the window did not become active");
    return w;
}

// Fills a combo through the DBCom function for the same table, so a test can see which entries a
// drop-down would offer.
void fillCombo(const QString &table, QComboBox *box)
{
    if (table == QLatin1String("SWare"))
        DBComWare(box);
    else if (table == QLatin1String("SAccount"))
        DBComAccount(box);
    else
        DBComStaff(box);
}

// Focus is set before the text so that the edit is the focus widget when a key is sent to it;
// setText itself sends no key events.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->setText(text);
}
} // namespace

class TestRegisters : public QObject
{
    Q_OBJECT
private slots:
    // Before each test, confirmations are answered Yes and earlier messages are forgotten, so
    // lastText and history describe only the running test.
    void init()
    {
        Msg::answerWith(QMessageBox::Yes);
        Msg::clearHistory();
    }

    void saveAndRefuse_data();
    void saveAndRefuse();
    // The stop and delete tests reuse the three table rows; they only read the table column.
    void stopHidesFromDropDowns_data() { saveAndRefuse_data(); }
    void stopHidesFromDropDowns();
    void deleteAsksAndRemoves_data() { saveAndRefuse_data(); }
    void deleteAsksAndRemoves();
    void warehouseWithStockRowsIsKept();
    void specialCharactersSaveLiterally();
    void textsAreCutAtTheirLength();
};

void TestRegisters::saveAndRefuse_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("saved");
    QTest::newRow("warehouse") << "SWare" << "仓库名称" << "恭喜！恭喜！ 仓库信息 保存成功！";
    QTest::newRow("payment") << "SAccount" << "收付款方式" << "恭喜！恭喜！ 收付款方式 保存成功！";
    QTest::newRow("handler") << "SStaff" << "经手人姓名" << "恭喜！恭喜！ 经手人信息 保存成功！";
}

void TestRegisters::saveAndRefuse()
{
    QFETCH(QString, table);
    QFETCH(QString, caption);
    QFETCH(QString, saved);
    TestDb db;
    auto w = open(table);
    // The grid's row count before saving lets the test check that a save appends exactly one row.
    const int before = w->grid()->result()->rowCount();

    // Empty name: refused, focus on the name.
    type(w->remarkEdit(), QStringLiteral("x"));
    QTest::keyClick(w->remarkEdit(), Qt::Key_Return);
    QCOMPARE(Msg::lastText(), caption + QStringLiteral(" 不能为空，请重新录入！"));
    QVERIFY(w->nameEdit()->hasFocus());

    // Main path: Enter in the name moves on, Enter in the remark saves.
    type(w->nameEdit(), QStringLiteral("北区"));
    QTest::keyClick(w->nameEdit(), Qt::Key_Return);
    QVERIFY(w->remarkEdit()->hasFocus());
    type(w->remarkEdit(), QStringLiteral("二楼"));
    QTest::keyClick(w->remarkEdit(), Qt::Key_Return);
    QCOMPARE(Msg::lastText(), saved);
    // TestDb::rows joins columns with '|'; a newly saved entry is stored with the state 启用.
    QCOMPARE(TestDb::rows("select theName, Remark, theState from " + table + " where theName='北区'"),
             QStringList{"北区|二楼|启用"});
    QCOMPARE(w->grid()->result()->rowCount(), before + 1);
    // After a save, the name is cleared and focused for the next entry, the ID column is hidden,
    // and the first result field carries the display caption, not the column name.
    QVERIFY(w->nameEdit()->text().isEmpty());
    QVERIFY(w->nameEdit()->hasFocus());
    QVERIFY(w->grid()->isColumnHiddenOf("ID"));
    QCOMPARE(w->grid()->result()->fields().first(), caption);

    // Duplicate, also when the entry is stopped; the fields keep their text.
    Sql::exec("update " + table + " set theState='停用' where theName='北区'");
    type(w->nameEdit(), QStringLiteral("北区"));
    w->saveButton()->click();
    QCOMPARE(Msg::lastText(), caption + QStringLiteral(" 已存在，请重新录入！"));
    QCOMPARE(w->nameEdit()->text(), QStringLiteral("北区"));
    QCOMPARE(TestDb::count(table, "theName='北区'"), 1);

    // "新增" clears both fields.
    w->newButton()->click();
    QVERIFY(w->nameEdit()->text().isEmpty());
    QVERIFY(w->remarkEdit()->text().isEmpty());
}

void TestRegisters::stopHidesFromDropDowns()
{
    QFETCH(QString, table);
    TestDb db;
    Sql::exec("insert into " + table + "(theName,Remark,theState) values('乙','','启用')");
    auto w = open(table);
    // selectRowWhere selects the row with that ID and reports whether it was found; the stop
    // action works on the selected row.
    QVERIFY(w->grid()->selectRowWhere("ID", Sql::scalar("select ID from " + table + " where theName='乙'")));
    w->stopAction()->trigger();
    QCOMPARE(TestDb::rows("select theState from " + table + " where theName='乙'"), QStringList{"停用"});
    // The refresh after the change makes the first row current; the stopped row shows its state.
    QVERIFY(w->grid()->selectRowWhere("ID", Sql::scalar("select ID from " + table + " where theName='乙'")));
    QCOMPARE(w->grid()->currentText("状态"), QStringLiteral("停用"));
    QComboBox box;
    fillCombo(table, &box);
    // A stopped entry is missing from the drop-down, and it is offered again after the start
    // action.
    QCOMPARE(box.findText("乙"), -1);

    w->startAction()->trigger();
    fillCombo(table, &box);
    QVERIFY(box.findText("乙") >= 0);
}

void TestRegisters::deleteAsksAndRemoves()
{
    QFETCH(QString, table);
    TestDb db;
    Sql::exec("insert into " + table + "(theName,Remark,theState) values('乙','','启用')");
    auto w = open(table);
    const QVariant id = Sql::scalar("select ID from " + table + " where theName='乙'");

    // Without the delete right nothing happens, silently.
    myD = QStringLiteral("否");
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    w->deleteAction()->trigger();
    QVERIFY(Msg::history().isEmpty());
    QCOMPARE(TestDb::count(table, "theName='乙'"), 1);

    // No keeps the row; the question has No as its default.
    myD = QStringLiteral("是");
    // Answering No keeps the row; exactly one question is recorded, with its text, caption and No
    // as the default button.
    Msg::answerWith(QMessageBox::No);
    w->deleteAction()->trigger();
    QCOMPARE(Msg::history().size(), 1);
    const Msg::Record q = Msg::history().last();
    QCOMPARE(q.text, QStringLiteral("确认要删除吗？该删除将不可恢复！"));
    QCOMPARE(q.caption, QStringLiteral("删除"));
    QCOMPARE(q.defaultButton, QMessageBox::No);
    QCOMPARE(TestDb::count(table, "theName='乙'"), 1);

    Msg::answerWith(QMessageBox::Yes);
    // The row is selected again and deleted with Yes; afterwards it is gone from the table and can
    // no longer be selected in the grid.
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    w->deleteAction()->trigger();
    QCOMPARE(TestDb::count(table, "theName='乙'"), 0);
    QVERIFY(!w->grid()->selectRowWhere("ID", id));
}

// A warehouse named in any UKC row, even one with quantity 0, is refused. Only the refusal message
// appears: no confirmation question is asked first.
void TestRegisters::warehouseWithStockRowsIsKept()
{
    TestDb db;
    myD = QStringLiteral("是");
    Sql::exec("insert into SWare(theName,Remark,theState) values('空仓','','启用')");
    // A stock row with quantity 0 still counts.
    Sql::exec("insert into UKC(WName,SID,theCount,theCB) values('空仓',1,0,0)");
    auto w = open("SWare");
    QVERIFY(w->grid()->selectRowWhere("仓库名称", "空仓"));
    w->deleteAction()->trigger();
    QCOMPARE(Msg::history().size(), 1);
    QCOMPARE(Msg::lastText(), QStringLiteral("该仓库有商品库存，不能删除！"));
    QCOMPARE(TestDb::count("SWare", "theName='空仓'"), 1);
}

// A quote, percent sign, underscore and backslash are stored exactly as typed.
void TestRegisters::specialCharactersSaveLiterally()
{
    TestDb db;
    auto w = open("SStaff");
    const QString name = QStringLiteral("O'Neil 5%_\\");
    type(w->nameEdit(), name);
    w->saveButton()->click();
    QCOMPARE(TestDb::rows("select theName from SStaff where ID=(select max(ID) from SStaff)"), QStringList{name});
    // A name that only matches as a pattern is not a duplicate.
    type(w->nameEdit(), QStringLiteral("O'Neil 5%x\\"));
    w->saveButton()->click();
    // The quote is doubled here because the condition is written directly into the SQL.
    QCOMPARE(TestDb::count("SStaff", "theName like 'O''Neil%'"), 2);
}

void TestRegisters::textsAreCutAtTheirLength()
{
    TestDb db;
    auto w = open("SWare");
    // Inputs of 30 and 60 characters are stored cut to 20 and 50; length() counts characters, not
    // bytes.
    w->nameEdit()->setText(QString(30, QChar(u'仓')));
    w->remarkEdit()->setText(QString(60, QChar(u'备')));
    w->saveButton()->click();
    QCOMPARE(TestDb::rows("select length(theName), length(Remark) from SWare where theName like '仓仓%'"),
             QStringList{"20|50"});
}

QTEST_MAIN(TestRegisters)
#include "tst_registers.moc"
