// Trading units: entry, edit, quick-add, the management list (the shared list-window
// scheme) and the read-only card, driven through their windows.
#include "masterdata/new_units_target.h"
#include "masterdata/tfrm_new_units.h"
#include "masterdata/tfrm_units_in.h"
#include "masterdata/tfrm_units_m.h"
#include "masterdata/tfrm_units_v.h"
#include "masterdata/units_service.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
// Focus is set before the text, so the edit is the focus widget when a key is then sent to it.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->setText(text);
}

// Creates and shows a window of any class, then waits for activation because the tests check
// focus; a failed wait only warns.
template <class W> std::unique_ptr<W> shown()
{
    auto w = std::make_unique<W>();
    w->show();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the window did not become active");
    return w;
}

// Inserts a unit directly, without going through a window. It is stored as 启用 and not deleted,
// with zero balances and empty phone, address and remark. Its pinyin code is only what the caller
// passes, and its type defaults to 供应商. The newest ID is read back with max(ID).
int addUnit(const QString &name, const QString &contact, const QString &py = {},
            const QString &type = QStringLiteral("供应商"))
{
    Sql::exec("insert into SUnits(theName,thePro,thePho,theAdd,Remark,thePY,theState,theDel,theType,theYS,theYF) "
              "values(?,?,'','','',?,'启用','否',?,0,0)",
              {name, contact, py, type});
    return Sql::scalar("select max(ID) from SUnits").toInt();
}

// Records the mode tag and unit passed to acceptNewUnit, so the quick-add test can check what the
// window handed on.
struct Receiver : NewUnitsTarget
{
    QString tag;
    NewUnit unit;
    void acceptNewUnit(const QString &modeTag, const NewUnit &u) override
    {
        tag = modeTag;
        unit = u;
    }
};

// Collects the 单位名称 column in display order, so comparisons check the order of rows as well as
// which rows are present.
QStringList names(ResultGrid *g)
{
    QStringList out;
    for (int r = 0; r < g->result()->rowCount(); ++r)
        out << g->result()->text(r, "单位名称");
    return out;
}
} // namespace

class TestUnits : public QObject
{
    Q_OBJECT
private slots:
    // Before each test, confirmations are answered Yes and the message history is cleared.
    void init()
    {
        Msg::answerWith(QMessageBox::Yes);
        Msg::clearHistory();
    }

    void entryRefusals_data();
    void entryRefusals();
    void entryKeepsAddingAndSaves();
    void sameNameOtherContactIsAccepted();
    void balanceKeyFilter();
    void editKeepsBalances();
    void quickAddTypeByMode_data();
    void quickAddTypeByMode();
    void quickAddRefusesNameUnderAnyContact();
    void listSearch_data();
    void listSearch();
    void listStartsEmptyAndCountsRows();
    void listTitleClickSorts();
    void listStopStartAndSoftDelete();
    void listRightsSilence();
    void cardShowsUnit();
    void memberFieldsSaveAndShow();
    void memberRefusals_data();
    void memberRefusals();
};

void TestUnits::entryRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QString>("receivable");
    QTest::addColumn<QString>("payable");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("empty name") << "" << "" << "" << "" << "单位名称 不能为空，请重新录入！" << "name";
    // This name and contact pair repeats the unit that the test body adds first, so the save is a
    // duplicate.
    QTest::newRow("name and contact exist") << "甲公司" << "张三" << "" << ""
                                            << "单位名称及联系人 已存在，请重新录入！" << "name";
    // Letters can only get into the balance fields through setText, as if pasted, because the key
    // filter blocks them; the save check still refuses the text.
    QTest::newRow("pasted text as receivable") << "乙" << "" << "12a" << ""
                                               << "应收金额 只能录入数字，请重新录入！" << "receivable";
    QTest::newRow("two points in payable") << "乙" << "" << "" << "1.2.3"
                                           << "应付金额 只能录入数字，请重新录入！" << "payable";
    // A minus sign is refused as well, so balances cannot be negative.
    QTest::newRow("negative payable") << "乙" << "" << "" << "-5" << "应付金额 只能录入数字，请重新录入！"
                                      << "payable";
}

void TestUnits::entryRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, contact);
    QFETCH(QString, receivable);
    QFETCH(QString, payable);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TestDb db;
    addUnit("甲公司", "张三");
    auto w = shown<TfrmUnits_In>();
    type(w->nameEdit(), name);
    w->contactEdit()->setText(contact);
    w->receivableEdit()->setText(receivable);
    w->payableEdit()->setText(payable);
    // Pressing Enter in the name field is enough to run the save checks.
    QTest::keyClick(w->nameEdit(), Qt::Key_Return);
    QCOMPARE(Msg::lastText(), message);
    // Maps the focus column to the edit that must hold focus after the refusal.
    QLineEdit *expected = focus == "name" ? w->nameEdit()
                          : focus == "receivable" ? w->receivableEdit() : w->payableEdit();
    QVERIFY(expected->hasFocus());
    // Only the preset unit exists, and the window stays open after any refusal.
    QCOMPARE(TestDb::count("SUnits"), 1);
    QVERIFY(w->isVisible());
}

void TestUnits::entryKeepsAddingAndSaves()
{
    TestDb db;
    auto w = shown<TfrmUnits_In>();
    QCOMPARE(w->windowTitle(), QStringLiteral("往来单位录入"));
    // A new entry starts with the type 两者皆是 and with continuous adding (连续新增) ticked.
    QCOMPARE(w->typeCombo()->currentText(), QStringLiteral("两者皆是"));
    QVERIFY(w->keepAdding()->isChecked());

    // With "连续新增": saved without a message, texts cleared, type and balances kept.
    type(w->nameEdit(), "ACME 'Trading' 5%_");
    w->contactEdit()->setText("李四");
    w->phoneEdit()->setText("010-1234");
    w->addressEdit()->setText("北京");
    w->remarkEdit()->setText("老客户");
    w->typeCombo()->setCurrentIndex(w->typeCombo()->findText("客户"));
    w->receivableEdit()->setText("12.5");
    w->payableEdit()->setText("");
    QTest::keyClick(w->remarkEdit(), Qt::Key_Return);
    QVERIFY(Msg::history().isEmpty());
    QCOMPARE(TestDb::rows("select theName,thePro,thePho,theAdd,Remark,thePY,theState,theDel,theType,theYS,theYF "
                          "from SUnits"),
             QStringList{"ACME 'Trading' 5%_|李四|010-1234|北京|老客户|ACMETRADING5|启用|否|客户|12.5|0"});
    // Continuous adding clears the name, contact and remark, keeps the type and the receivable
    // balance for the next entry, and returns focus to the name.
    QVERIFY(w->nameEdit()->text().isEmpty());
    QVERIFY(w->contactEdit()->text().isEmpty());
    QVERIFY(w->remarkEdit()->text().isEmpty());
    QCOMPARE(w->typeCombo()->currentText(), QStringLiteral("客户"));
    QCOMPARE(w->receivableEdit()->text(), QStringLiteral("12.5"));
    QVERIFY(w->nameEdit()->hasFocus());
    QVERIFY(w->isVisible());

    // Without it: the success message, then the window closes.
    w->keepAdding()->setChecked(false);
    type(w->nameEdit(), "第二家");
    w->saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("恭喜！恭喜！ 往来单位信息 保存成功！"));
    // The pinyin initials of 第二家 are DEJ.
    QCOMPARE(TestDb::rows("select thePY from SUnits where theName='第二家'"), QStringList{"DEJ"});
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));
}

// Uniqueness is checked on name and contact together, and only among units not marked deleted, so
// both saves must succeed silently.
void TestUnits::sameNameOtherContactIsAccepted()
{
    TestDb db;
    addUnit("甲公司", "张三");
    const int deleted = addUnit("乙公司", "王五");
    Sql::exec("update SUnits set theDel='是' where ID=?", {deleted});
    auto w = shown<TfrmUnits_In>();
    type(w->nameEdit(), "甲公司");
    w->contactEdit()->setText("赵六");
    w->saveButton()->click();
    // A deleted unit does not count either.
    type(w->nameEdit(), "乙公司");
    w->contactEdit()->setText("王五");
    w->saveButton()->click();
    QVERIFY(Msg::history().isEmpty());
    QCOMPARE(TestDb::count("SUnits", "theName='甲公司'"), 2);
    // The deleted unit's row is kept, and exactly one live row with that name now exists.
    QCOMPARE(TestDb::count("SUnits", "theName='乙公司' and theDel='否'"), 1);
}

void TestUnits::balanceKeyFilter()
{
    TestDb db;
    auto w = shown<TfrmUnits_In>();
    w->receivableEdit()->setFocus();
    // Of 1a2.-5e, only 12.5 gets through: letters and the minus sign are blocked.
    QTest::keyClicks(w->receivableEdit(), "1a2.-5e");
    QCOMPARE(w->receivableEdit()->text(), QStringLiteral("12.5"));
    // The field holds at most 10 characters, so after 12.5 only six of the eight typed digits fit.
    QTest::keyClicks(w->receivableEdit(), "12345678");
    QCOMPARE(w->receivableEdit()->text().size(), 10);
}

void TestUnits::editKeepsBalances()
{
    TestDb db;
    const int id = addUnit("甲公司", "张三");
    Sql::exec("update SUnits set theYS=100, theYF=7.5 where ID=?", {id});
    auto list = shown<TfrmUnits_M>();
    list->queryButton()->click();
    QVERIFY(list->grid()->selectRowWhere("ID", id));
    // createEditor builds an edit dialog for the selected row, and the caller owns it; without the
    // modify right it returns null, as the rights test shows.
    std::unique_ptr<TfrmUnits_In> dlg(list->createEditor());
    QVERIFY(dlg);
    dlg->show();
    QCOMPARE(dlg->windowTitle(), QStringLiteral("往来单位修改"));
    // In edit mode, continuous adding is hidden, the receivable field is disabled, and both
    // balances show their stored values.
    QVERIFY(dlg->keepAdding()->isHidden());
    QVERIFY(!dlg->receivableEdit()->isEnabled());
    QCOMPARE(dlg->receivableEdit()->text(), QStringLiteral("100"));
    QCOMPARE(dlg->payableEdit()->text(), QStringLiteral("7.5"));
    QCOMPARE(dlg->contactEdit()->text(), QStringLiteral("张三"));

    dlg->nameEdit()->setText("甲公司（新）");
    dlg->typeCombo()->setCurrentIndex(dlg->typeCombo()->findText("客户"));
    // A changed receivable text is not saved: the stored balances remain 100 and 7.5, while the
    // name and type change.
    dlg->receivableEdit()->setText("5");
    dlg->saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("恭喜！恭喜！ 往来单位信息 保存成功！"));
    QCOMPARE(TestDb::rows("select theName,theType,theYS,theYF from SUnits where ID=?", {id}),
             QStringList{"甲公司（新）|客户|100|7.5"});
    // The list was refreshed by the dialog.
    QCOMPARE(names(list->grid()), QStringList{"甲公司（新）"});
}

void TestUnits::quickAddTypeByMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("unitType");
    // The tags jh, cgth and fk create a supplier; xs, xsth and sk create a customer.
    QTest::newRow("purchase") << "jh" << "供应商";
    QTest::newRow("purchase return") << "cgth" << "供应商";
    QTest::newRow("payment") << "fk" << "供应商";
    QTest::newRow("sales") << "xs" << "客户";
    QTest::newRow("sales return") << "xsth" << "客户";
    QTest::newRow("receipt") << "sk" << "客户";
}

void TestUnits::quickAddTypeByMode()
{
    QFETCH(QString, mode);
    QFETCH(QString, unitType);
    TestDb db;
    Receiver receiver;
    TfrmNewUnits w;
    // The mode tag and target are set before the window is shown.
    w.modeTag = mode;
    w.target = &receiver;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    type(w.nameEdit(), "新客商");
    w.contactEdit()->setText("小王");
    w.phoneEdit()->setText("138");
    w.addressEdit()->setText("上海");
    w.payableEdit()->setText("3");
    // Enter in the name field saves at once, with no message, and closes the window.
    QTest::keyClick(w.nameEdit(), Qt::Key_Return);
    QVERIFY(Msg::history().isEmpty());
    QVERIFY(!w.isVisible());
    const int id = Sql::scalar("select max(ID) from SUnits").toInt();
    // newId reports the new row, and the type follows the mode. The payable balance is taken as
    // typed while the receivable stays 0. The receiver gets the tag, ID, name and address.
    QCOMPARE(w.newId(), id);
    QCOMPARE(TestDb::rows("select theName,thePro,theType,theYS,theYF,theState,theDel from SUnits"),
             QStringList{"新客商|小王|" + unitType + "|0|3|启用|否"});
    QCOMPARE(receiver.tag, mode);
    QCOMPARE(receiver.unit.id, id);
    QCOMPARE(receiver.unit.name, QStringLiteral("新客商"));
    QCOMPARE(receiver.unit.address, QStringLiteral("上海"));
}

// Quick add refuses a name that already exists under any contact, unlike the entry window, which
// checks name and contact together. After a refusal the window stays open with focus on the name.
void TestUnits::quickAddRefusesNameUnderAnyContact()
{
    TestDb db;
    addUnit("甲公司", "张三");
    TfrmNewUnits w;
    w.modeTag = "xs";
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    type(w.nameEdit(), "甲公司");
    w.contactEdit()->setText("另一个人");
    w.saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("单位名称 已存在，请重新录入！"));
    QVERIFY(w.nameEdit()->hasFocus());
    QVERIFY(w.isVisible());

    type(w.nameEdit(), "");
    w.saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("单位名称 不能为空，请重新录入！"));
    // Neither refusal adds a row; only the preset unit exists.
    QCOMPARE(TestDb::count("SUnits"), 1);
}

void TestUnits::listSearch_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // field says which filter the test body fills in; an empty field means no filter, so every
    // live unit is listed in the order the list returns them.
    QTest::newRow("name part") << "name" << "北京" << QStringList{"北京商贸", "北京电子"};
    // Lower-case initials find the unit through its stored upper-case pinyin code.
    QTest::newRow("pinyin initials") << "name" << "bjsm" << QStringList{"北京商贸"};
    QTest::newRow("quote") << "name" << "O'B" << QStringList{"O'Brien"};
    // % and _ are matched literally, so 5% finds only the name containing it and a_b does not find
    // axb.
    QTest::newRow("percent is literal") << "name" << "5%" << QStringList{"5%折扣店"};
    QTest::newRow("underscore is literal") << "name" << "a_b" << QStringList{"a_b"};
    QTest::newRow("contact") << "contact" << "李" << QStringList{"北京电子"};
    // Only O'Brien was added as a customer; every other unit defaults to supplier.
    QTest::newRow("type") << "type" << "客户" << QStringList{"O'Brien"};
    QTest::newRow("nothing ticked") << "" << "" << QStringList{"5%折扣店", "a_b", "axb", "北京商贸", "北京电子", "O'Brien"};
}

void TestUnits::listSearch()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TestDb db;
    addUnit("北京商贸", "", "BJSM");
    addUnit("北京电子", "李四", "BJDZ");
    addUnit("O'Brien", "", "OBRIEN", "客户");
    addUnit("5%折扣店", "", "5ZKD");
    addUnit("a_b", "", "AB");
    addUnit("axb", "", "AXB");
    // This unit is marked deleted and must never be listed; for example, searching 北京 returns only
    // the two live units.
    const int gone = addUnit("北京旧店", "", "BJJD");
    Sql::exec("update SUnits set theDel='是' where ID=?", {gone});

    auto w = shown<TfrmUnits_M>();
    if (field == "name")
        w->nameFilter()->setText(text);
    else if (field == "contact")
        w->contactFilter()->setText(text);
    else if (field == "type") {
        // The type is chosen with Down-key presses starting from no selection, as a user would
        // choose it. The text must be one of the combo's entries, because the loop only stops when
        // it reaches that entry.
        w->typeFilter()->setFocus();
        w->typeFilter()->setCurrentIndex(-1);
        while (w->typeFilter()->currentText() != text)
            QTest::keyClick(w->typeFilter(), Qt::Key_Down);
    }
    // Filling a filter must tick its check box in the search panel before the query runs.
    if (!field.isEmpty())
        QVERIFY(w->search()->checkFor(field == "name" ? static_cast<QWidget *>(w->nameFilter())
                                      : field == "contact" ? static_cast<QWidget *>(w->contactFilter())
                                                           : w->typeFilter())
                    ->isChecked());
    w->queryButton()->click();
    QVERIFY(Msg::history().isEmpty());
    QCOMPARE(names(w->grid()), expected);
    // The totals arrive after the query, so QTRY_VERIFY polls until they are no longer pending,
    // and only then is the footer count read.
    QTRY_VERIFY(!w->totalsPending());
    QCOMPARE(w->footer()->text(), QStringLiteral("往来单位数量：%1").arg(expected.size()));

    // Ref repeats the last search even after the inputs changed.
    w->nameFilter()->setText("zzz");
    w->Ref();
    QCOMPARE(names(w->grid()), expected);
}

void TestUnits::listStartsEmptyAndCountsRows()
{
    TestDb db;
    addUnit("甲", "");
    auto w = shown<TfrmUnits_M>();
    QCOMPARE(w->windowTitle(), QStringLiteral("往来单位管理"));
    // The list stays empty and has no popup menu until the first query, and Ref before any search
    // loads nothing.
    QCOMPARE(w->grid()->result()->rowCount(), 0);
    QVERIFY(!w->grid()->popup());
    w->Ref();   // nothing before the first search
    QCOMPARE(w->grid()->result()->rowCount(), 0);
    QVERIFY(!w->search()->checkFor(w->nameFilter())->isChecked());
    w->queryButton()->click();
    QCOMPARE(w->grid()->result()->rowCount(), 1);
    QCOMPARE(w->grid()->popup(), w->popupMenu());
    QTRY_VERIFY(!w->totalsPending());
    QCOMPARE(w->footer()->text(), QStringLiteral("往来单位数量：1"));
    // The pinyin code, ID and both balance columns are hidden, while the unit name column is
    // shown.
    for (const char *hidden : {"thePY", "ID", "theYS", "theYF"})
        QVERIFY(w->grid()->isColumnHiddenOf(hidden));
    QVERIFY(!w->grid()->isColumnHiddenOf("单位名称"));
    QStringList items;
    // Separators are recorded as "-" so the menu layout can be compared as a single list.
    for (QAction *a : w->popupMenu()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{"启用 &Q", "停用 &T", "-", "修改 &M", "-", "删除 &D", "-", "Excel &E"}));
}

void TestUnits::listTitleClickSorts()
{
    TestDb db;
    addUnit("乙", "2");
    addUnit("甲", "1");
    addUnit("丙", "3");
    auto w = shown<TfrmUnits_M>();
    w->queryButton()->click();
    QHeaderView *h = w->grid()->horizontalHeader();
    const int col = w->grid()->result()->column("联系人");
    // The click lands 5 pixels inside the section's left edge and 5 pixels down, inside the
    // contact column's header.
    const QPoint at(h->sectionViewportPosition(col) + 5, 5);
    // The first click sorts ascending and marks the title red and bold; a second click sorts
    // descending and marks it blue.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(w->grid()->result()->text(0, "联系人"), QStringLiteral("1"));
    QCOMPARE(w->grid()->result()->headerData(col, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::red));
    QVERIFY(w->grid()->result()->headerData(col, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(w->grid()->result()->text(0, "联系人"), QStringLiteral("3"));
    QCOMPARE(w->grid()->result()->headerData(col, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::blue));
    // Another title: this one goes back to normal.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
    // Clicking another title clears this column's marking: its foreground role is no longer set.
    QVERIFY(!w->grid()->result()->headerData(col, Qt::Horizontal, Qt::ForegroundRole).isValid());
}

void TestUnits::listStopStartAndSoftDelete()
{
    TestDb db;
    const int id = addUnit("甲", "");
    Sql::exec("update SUnits set theYS=50 where ID=?", {id});
    addUnit("乙", "");
    auto w = shown<TfrmUnits_M>();
    w->queryButton()->click();
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    // Stopping and starting write the state to the table; the refreshed list is searched again
    // before the state is read.
    w->stopAction()->trigger();
    QCOMPARE(TestDb::rows("select theState from SUnits where ID=?", {id}), QStringList{"停用"});
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    QCOMPARE(w->grid()->currentText("状态"), QStringLiteral("停用"));
    w->startAction()->trigger();
    QCOMPARE(TestDb::rows("select theState from SUnits where ID=?", {id}), QStringList{"启用"});

    // A unit with a balance is deleted after the confirmation; it leaves the list only.
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    // Deleting asks for confirmation even when the unit has a balance, then only sets theDel to 是:
    // the row and its balance of 50 stay in the table, and the unit leaves the list.
    w->deleteAction()->trigger();
    QCOMPARE(Msg::lastText(), QStringLiteral("确认要删除吗？该删除将不可恢复！"));
    QCOMPARE(TestDb::rows("select theDel, theYS from SUnits where ID=?", {id}), QStringList{"是|50"});
    QCOMPARE(names(w->grid()), QStringList{"乙"});
}

void TestUnits::listRightsSilence()
{
    TestDb db;
    const int id = addUnit("甲", "");
    // With myM and myD set to 否, the test checks that none of the editing paths does anything.
    myM = QStringLiteral("否");
    myD = QStringLiteral("否");
    auto w = shown<TfrmUnits_M>();
    w->queryButton()->click();
    QVERIFY(w->grid()->selectRowWhere("ID", id));
    QVERIFY(!w->createEditor());
    // Double-clicking a cell in the first row, the edit action and the delete action must all stay
    // silent and change nothing.
    const QRect cell = w->grid()->visualRect(w->grid()->result()->index(0, 1));
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    w->editAction()->trigger();
    w->deleteAction()->trigger();
    QVERIFY(Msg::history().isEmpty());
    QCOMPARE(TestDb::count("SUnits", "theDel='否'"), 1);
}

void TestUnits::cardShowsUnit()
{
    TestDb db;
    const int id = addUnit("甲公司", "张三");
    Sql::exec("update SUnits set theYS=0.1, theYF=1234.5, theAdd='路1号' where ID=?", {id});
    Tfrmunits_v w;
    // UID is set before show, and the card loads the unit for that UID when it is shown.
    w.UID = id;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("往来单位查看"));
    // Field indexes 0, 1, 3, 5 and 6 hold name, contact, address, receivable and payable, with the
    // balances shown as stored.
    QCOMPARE(w.field(0)->text(), QStringLiteral("甲公司"));
    QCOMPARE(w.field(1)->text(), QStringLiteral("张三"));
    QCOMPARE(w.field(3)->text(), QStringLiteral("路1号"));
    QCOMPARE(w.field(5)->text(), QStringLiteral("0.1"));
    QCOMPARE(w.field(6)->text(), QStringLiteral("1234.5"));
    QVERIFY(w.field(0)->isReadOnly());
    w.hide();
    // Showing the card again with an unknown UID leaves the fields empty instead of keeping the
    // earlier unit's values.
    w.UID = 999;
    w.show();
    QVERIFY(w.field(0)->text().isEmpty());
}


// A customer made a member in the unit window: card, level and discount are saved, shown
// again when the unit is edited, listed, and taken off when emptied.
void TestUnits::memberFieldsSaveAndShow()
{
    TestDb db;
    auto w = shown<TfrmUnits_In>();
    w->keepAdding()->setChecked(false);
    // The member fields start at the price level 零售价 and a discount of 100.
    QCOMPARE(w->levelCombo()->currentText(), QStringLiteral("零售价"));
    QCOMPARE(w->discountEdit()->text(), QStringLiteral("100"));
    type(w->nameEdit(), "王小明");
    w->phoneEdit()->setText("13800000001");
    w->typeCombo()->setCurrentIndex(w->typeCombo()->findText("客户"));
    // The card number is stored trimmed, as M001, in an SMember row keyed by the unit's ID.
    w->cardEdit()->setText(" M001 ");
    w->levelCombo()->setCurrentIndex(w->levelCombo()->findText("会员价"));
    w->discountEdit()->setText("95");
    w->saveButton()->click();
    QCOMPARE(Msg::lastText(), QStringLiteral("恭喜！恭喜！ 往来单位信息 保存成功！"));
    const int id = Sql::scalar("select ID from SUnits where theName='王小明'").toInt();
    QCOMPARE(TestDb::rows("select UID,theCard,theLevel,theZK from SMember"), QStringList{QStringLiteral("%1|M001|会员价|95").arg(id)});

    // A supplier's window has the member fields off.
    w->typeCombo()->setCurrentIndex(w->typeCombo()->findText("供应商"));
    QVERIFY(!w->cardEdit()->isEnabled());

    auto list = shown<TfrmUnits_M>();
    list->queryButton()->click();
    QVERIFY(list->grid()->selectRowWhere("ID", id));
    QCOMPARE(list->grid()->currentText("会员卡号"), QStringLiteral("M001"));
    QCOMPARE(list->grid()->currentText("价格等级"), QStringLiteral("会员价"));
    QCOMPARE(list->grid()->currentText("会员折扣"), QStringLiteral("95"));
    std::unique_ptr<TfrmUnits_In> dlg(list->createEditor());
    dlg->show();
    QCOMPARE(dlg->cardEdit()->text(), QStringLiteral("M001"));
    QCOMPARE(dlg->levelCombo()->currentText(), QStringLiteral("会员价"));
    QCOMPARE(dlg->discountEdit()->text(), QStringLiteral("95"));
    // Editing changes the existing member row: the level is updated while the card and discount
    // stay the same.
    dlg->levelCombo()->setCurrentIndex(dlg->levelCombo()->findText("批发价"));
    dlg->saveButton()->click();
    QCOMPARE(TestDb::rows("select theCard,theLevel,theZK from SMember"), QStringList{"M001|批发价|95"});

    // Emptied: no member any more.
    std::unique_ptr<TfrmUnits_In> again(list->createEditor());
    again->show();
    // A cleared card, the first price level and a discount of 100 together remove the member row.
    again->cardEdit()->clear();
    again->levelCombo()->setCurrentIndex(0);
    again->discountEdit()->setText("100");
    again->saveButton()->click();
    QCOMPARE(TestDb::count("SMember"), 0);
}

void TestUnits::memberRefusals_data()
{
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("message");
    // Card numbers are compared without regard to case, so m001 clashes with the stored M001, and
    // the message names the unit that holds it.
    QTest::newRow("card of another unit") << "客户" << "m001" << "100" << "会员卡号 m001 已被往来单位 甲公司 使用，请重新录入！";
    QTest::newRow("supplier") << "供应商" << "M002" << "100"
                              << "供应商不能设置会员卡号、价格等级或会员折扣，请把 单位类型 改为 客户 或 两者皆是！";
    // A discount must be from 1 to 100; both 0 and 101 are refused with the same message.
    QTest::newRow("no discount") << "两者皆是" << "M002" << "0" << "会员折扣 必须在 1 到 100 之间（100 为不打折），请重新录入！";
    QTest::newRow("over 100") << "客户" << "M002" << "101" << "会员折扣 必须在 1 到 100 之间（100 为不打折），请重新录入！";
}

void TestUnits::memberRefusals()
{
    QFETCH(QString, unitType);
    QFETCH(QString, card);
    QFETCH(QString, discount);
    QFETCH(QString, message);
    TestDb db;
    const int holder = addUnit("甲公司", "张三", {}, "客户");
    Sql::exec("insert into SMember(UID,theCard,theLevel,theZK) values(?,'M001','零售价',100)", {holder});
    // The supplier's refusal comes from the service: the window keeps a supplier's fields off.
    UnitInput in;
    in.name = QStringLiteral("乙");
    in.type = unitType;
    in.card = card;
    in.discount = discount;
    // UnitsService::save is called directly first and must refuse with the same message the window
    // shows.
    const SaveResult r = UnitsService::save(0, in);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    QCOMPARE(TestDb::count("SUnits"), 1);
    // The supplier case stops after the service check, because the window keeps a supplier's
    // member fields disabled.
    if (unitType == QStringLiteral("供应商"))
        return;
    auto w = shown<TfrmUnits_In>();
    type(w->nameEdit(), "乙");
    w->typeCombo()->setCurrentIndex(w->typeCombo()->findText(unitType));
    w->cardEdit()->setText(card);
    w->discountEdit()->setText(discount);
    w->saveButton()->click();
    QCOMPARE(Msg::lastText(), message);
    // A card clash puts focus on the card field; a bad discount puts it on the discount field.
    QVERIFY(card == QLatin1String("m001") ? w->cardEdit()->hasFocus() : w->discountEdit()->hasFocus());
    // Neither path saves anything, so only the card holder's unit exists.
    QCOMPARE(TestDb::count("SUnits"), 1);
}

QTEST_MAIN(TestUnits)
#include "tst_units.moc"
