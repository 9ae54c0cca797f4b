// Users, menu and warehouse rights, defaults and the password change, driven through
// their windows; rights are checked by signing in again.
#include "app/login_service.h"
#include "app/tfrm_ckqx.h"
#include "app/tfrm_cpass.h"
#include "app/tfrm_level.h"
#include "app/tfrm_main.h"
#include "app/tfrm_user.h"
#include "app/tfrm_windows.h"
#include "app/tfrm_xxsz.h"
#include "bills/entry/tfrm_jh_in.h"
#include "storage/globals.h"
#include "storage/password_hash.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/app_exit.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/window_registry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Every login gets this fixed date, so results do not depend on the day the tests run.
const QDate Today(2024, 3, 5);

int userId(const QString &name) { return Sql::scalar("select ID from SUser where theName=?", {name}).toInt(); }

// Adds a user through the window, as the administrator would.
int addUser(TfrmUser &w, const QString &name)
{
    // Only the name and remark are filled. Other columns take the window's defaults, which the
    // first test checks as 启用 and three times 否.
    w.nameEdit()->setText(name);
    w.remarkEdit()->setText("备注");
    w.saveButton()->click();
    return userId(name);
}

// Ticks each item whose text starts with any prefix. Items begin with a code followed by "&", so
// "100&" matches only the item with code 100.
void tick(QListWidget *list, const QStringList &prefixes)
{
    for (int i = 0; i < list->count(); ++i)
        for (const QString &p : prefixes)
            if (list->item(i)->text().startsWith(p))
                list->item(i)->setCheckState(Qt::Checked);
}

// Walks the six top menus and skips a hidden top menu with all its actions. Visible separators are
// recorded as "-" and visible actions by object name, so the expected lists also show where
// separators stay visible.
QStringList visibleItems(TfrmMain &w)
{
    QStringList out;
    for (int top = 0; top < 6; ++top) {
        if (!w.topMenu(top)->menuAction()->isVisible())
            continue;
        for (QAction *a : w.topMenu(top)->actions())
            if (a->isVisible())
                out.append(a->isSeparator() ? QStringLiteral("-") : a->objectName());
    }
    return out;
}
} // namespace

class TestUsers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { AppExit::setHandler([] {}); }
    // Runs before each test: questions answer Yes and the message history starts empty, so counts
    // see only this test's messages.
    void init()
    {
        Msg::clearHistory();
        Msg::answerWith(QMessageBox::Yes);
    }
    void newUserSignsInWithHashedDefaultPassword();
    void signedInUserRefusals_data();
    void signedInUserRefusals();
    void deleteRemovesRightsAndWarehouses();
    void deleteNeedsTheSignedInUsersRight();
    void stoppedUserIsRefusedLikeAWrongPassword();
    void menuRightsApplyAtNextSignIn();
    void popupOpensRightsForTheSelectedUser();
    void warehouseRights();
    void defaultsPreselectAndEndTheProgram();
    void passwordChange_data();
    void passwordChange();
};

void TestUsers::newUserSignsInWithHashedDefaultPassword()
{
    TestDb db;
    TfrmUser w;
    QCOMPARE(w.windowTitle(), QString("用户管理"));
    // The grid's columns in order; ID is present but hidden, and the tests use it to find rows.
    QCOMPARE(w.grid()->result()->fields(),
             QStringList({"用户名", "备注", "修改", "删除", "导出", "隐藏成本", "状态", "ID"}));
    QVERIFY(w.grid()->isColumnHiddenOf("ID"));
    // With an empty name the save is refused before any row is written.
    w.saveButton()->click();
    QCOMPARE(Msg::lastText(), QString("用户名 不能为空，请重新录入！"));
    const int id = addUser(w, "O'Neil 50%");
    QCOMPARE(Msg::lastText(), QString("恭喜！恭喜！ 用户信息 保存成功！"));
    QCOMPARE(TestDb::rows("select Remark, theState, theM, theD, theE from SUser where ID=?", {id}),
             QStringList({"备注|启用|否|否|否"}));
    const QString stored = Sql::scalar("select thePass from SUser where ID=?", {id}).toString();
    // The password is stored as an argon2id hash, and the default password 750913 verifies against
    // it.
    QVERIFY(stored.startsWith("$argon2id$"));
    QVERIFY(PasswordHash::verify(stored, "750913"));
    // Two rows: the administrator from the test database and the new user.
    QCOMPARE(w.grid()->result()->rowCount(), 2);
    addUser(w, "o'neil 50%");   // names compare without case
    QCOMPARE(Msg::lastText(), QString("用户名 已存在，请重新录入！"));
    // The refused duplicate left the user count at 2.
    QCOMPARE(TestDb::count("SUser"), 2);

    // Until items are granted the new user sees only 文件 with 退出.
    const LoginService::Result r = LoginService::login("O'Neil 50%", "750913", Today);
    QVERIFY(r.ok);
    QCOMPARE(myUserID, id);
    QVERIFY(r.menuCodes.isEmpty());
}

void TestUsers::signedInUserRefusals_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    QTest::newRow("start") << "start" << "不能启用当前登录用户名！";
    QTest::newRow("stop") << "stop" << "不能停用当前登录用户名！";
    QTest::newRow("delete") << "delete" << "不能删除当前登录用户名！";
}

void TestUsers::signedInUserRefusals()
{
    QFETCH(QString, action);
    QFETCH(QString, message);
    TestDb db;
    // myD "是" gives the signed-in user the delete right. Without it the delete action does nothing
    // at all, as deleteNeedsTheSignedInUsersRight shows, and the refusal could not be seen.
    myD = "是";
    TfrmUser w;
    w.grid()->selectRowAt(0);   // 系统管理员, the signed-in user
    QAction *a = action == "start" ? w.startAction() : action == "stop" ? w.stopAction() : w.deleteAction();
    a->trigger();
    // One message, and the state stays 启用: the refusal comes before any write.
    QCOMPARE(Msg::history().size(), 1);
    QCOMPARE(Msg::lastText(), message);
    QCOMPARE(TestDb::rows("select theState from SUser"), QStringList({"启用"}));

    // Another user can be stopped and started.
    const int id = addUser(w, "店员");
    // Finds the new user's row through the hidden ID column.
    w.grid()->selectRowWhere("ID", id);
    w.stopAction()->trigger();
    QCOMPARE(Sql::scalar("select theState from SUser where ID=?", {id}).toString(), QString("停用"));
}

void TestUsers::deleteRemovesRightsAndWarehouses()
{
    TestDb db;
    myD = "是";
    TfrmUser w;
    const int id = addUser(w, "店员");
    // Gives the user two menu rights and one warehouse right, so the delete has to remove rows
    // from SUser, SLevel and SLCK.
    Sql::exec("insert into SLevel(UID, MNum) values (?, '100'), (?, '200')", {id, id});
    Sql::exec("insert into SLCK(UID, theName) values (?, '商品仓库')", {id});
    // The administrator's rights are counted first, to show that deleting one user leaves other
    // users' rights alone.
    const int adminRights = TestDb::count("SLevel", "UID=1");
    w.grid()->selectRowWhere("ID", id);
    // The first answer is No: the question defaults to No, and the user is kept.
    Msg::answerWith(QMessageBox::No);
    w.deleteAction()->trigger();
    QCOMPARE(Msg::history().last().text, QString("确认要删除吗？该删除将不可恢复！"));
    QCOMPARE(Msg::history().last().defaultButton, QMessageBox::No);
    QCOMPARE(TestDb::count("SUser", "ID=?", {id}), 1);
    Msg::answerWith(QMessageBox::Yes);
    w.deleteAction()->trigger();
    QCOMPARE(TestDb::count("SUser", "ID=?", {id}), 0);
    QCOMPARE(TestDb::count("SLevel", "UID=?", {id}), 0);
    QCOMPARE(TestDb::count("SLCK", "UID=?", {id}), 0);
    QCOMPARE(TestDb::count("SLevel", "UID=1"), adminRights);
    // The grid reloads and shows only the administrator.
    QCOMPARE(w.grid()->result()->rowCount(), 1);
}

void TestUsers::deleteNeedsTheSignedInUsersRight()
{
    TestDb db;
    // The signed-in user lacks the delete right. The action then shows nothing, not even the
    // question, and deletes nothing.
    myD = "否";
    TfrmUser w;
    const int id = addUser(w, "店员");
    Sql::exec("update SUser set theD='是' where ID=?", {id});   // the target's own right does not count
    // Drops the save message, so the count below sees only what the delete shows.
    Msg::clearHistory();
    w.grid()->selectRowWhere("ID", id);
    w.deleteAction()->trigger();
    QCOMPARE(Msg::history().size(), 0);
    QCOMPARE(TestDb::count("SUser", "ID=?", {id}), 1);
}

void TestUsers::stoppedUserIsRefusedLikeAWrongPassword()
{
    TestDb db;
    TfrmUser w;
    const int id = addUser(w, "店员");
    Sql::exec("update SUser set theState='停用' where ID=?", {id});
    // A stopped user gets the same message and focus as a wrong password, so the reply does not
    // tell the two cases apart.
    const LoginService::Result r = LoginService::login("店员", "750913", Today);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, LoginService::wrongPasswordMessage());
    QCOMPARE(r.focus, LoginService::Focus::Password);
    // The failed login keeps the earlier signed-in user in the globals.
    QVERIFY(myUserName == "系统管理员");
}

void TestUsers::menuRightsApplyAtNextSignIn()
{
    TestDb db;
    registerAllWindows();
    TfrmUser users;
    const int id = addUser(users, "收银员");
    {
        TfrmLevel w(id, "收银员");
        QCOMPARE(w.windowTitle(), QString("收银员 的操作权限设置"));
        QCOMPARE(w.list()->count(), 86);
        QCOMPARE(w.list()->item(0)->text(), QString("000&本店信息 "));
        // A new user starts with no item ticked.
        for (int i = 0; i < w.list()->count(); ++i)
            QCOMPARE(w.list()->item(i)->checkState(), Qt::Unchecked);
        // Five codes are ticked. The ticked list read back below shows "104&-", so this item is a
        // separator.
        tick(w.list(), {"100&", "104&", "200&", "304&", "007&"});
        // The flag boxes follow the columns theM, theD, theE and theY, so boxes 1 and 3 give the
        // stored "否|是|否|是".
        w.flagBox(1)->setChecked(true);
        w.flagBox(3)->setChecked(true);
        w.saveButton()->click();
        QCOMPARE(Msg::lastText(), QString("收银员 的操作权限设置 保存成功！"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    QCOMPARE(TestDb::rows("select theM, theD, theE, theY from SUser where ID=?", {id}), QStringList({"否|是|否|是"}));
    {
        TfrmLevel again(id, "收银员");   // opens with what was saved
        // The reopened window reads the saved rights back and lists them ordered by code.
        QCOMPARE(again.ticked(), QStringList({"007&修改密码 ", "100&采购入库单 ", "104&-", "200&销售出库单 ", "304&商品管理 "}));
        QVERIFY(!again.flagBox(0)->isChecked() && again.flagBox(1)->isChecked());
    }

    const LoginService::Result r = LoginService::login("收银员", "750913", Today);
    QVERIFY(r.ok);
    // The login loads the user's flags into myD and myY.
    QCOMPARE(myD, QString("是"));
    QCOMPARE(myY, QString("是"));
    TfrmMain main;
    main.applyRights(r.menuCodes);
    // Visible items in menu order by object name, showing exactly what the granted codes open.
    QCOMPARE(visibleItems(main), QStringList({"N5", "N8", "N6", "-", "N11", "N26", "N15"}));

    // "全选" then nothing: every right and flag goes.
    {
        TfrmLevel w(id, "收银员");
        // 全选 ticks every item and every flag box; the second click clears them all.
        w.allBox()->click();
        QCOMPARE(w.ticked().size(), 86);
        QVERIFY(w.flagBox(0)->isChecked() && w.flagBox(2)->isChecked());
        w.allBox()->click();
        QVERIFY(w.ticked().isEmpty());
        w.saveButton()->click();
    }
    // Saving with nothing ticked removes all of the user's SLevel rows and sets every flag back to
    // 否.
    QCOMPARE(TestDb::count("SLevel", "UID=?", {id}), 0);
    QCOMPARE(TestDb::rows("select theM, theD, theE, theY from SUser where ID=?", {id}), QStringList({"否|否|否|否"}));
    QVERIFY(LoginService::login("收银员", "750913", Today).menuCodes.isEmpty());
}

void TestUsers::popupOpensRightsForTheSelectedUser()
{
    TestDb db;
    TfrmUser w;
    const int id = addUser(w, "店员");
    QStringList popup;
    for (QAction *a : w.grid()->popup()->actions())
        popup << (a->isSeparator() ? QString("-") : a->text());
    // The popup lists its actions with their accelerators, separators shown as "-".
    QCOMPARE(popup, QStringList({"启用 &Q", "停用 &T", "-", "操作权限设置 &L", "仓库权限设置 &W", "-",
                                 "默认选项设置 &M", "-", "删除 &D"}));
    w.grid()->selectRowWhere("ID", id);
    QString title;
    // The rights window is modal, so trigger() waits in its event loop. This zero-delay timer runs
    // inside that loop, fills in and saves the window, and lets trigger return. If no TfrmLevel is
    // modal, title stays empty and the comparison fails.
    QTimer::singleShot(0, [&] {
        auto *level = qobject_cast<TfrmLevel *>(QApplication::activeModalWidget());
        if (!level)
            return;
        title = level->windowTitle();
        tick(level->list(), {"100&"});
        level->flagBox(0)->setChecked(true);
        level->saveButton()->click();
    });
    w.levelAction()->trigger();
    QCOMPARE(title, QString("店员 的操作权限设置"));
    QCOMPARE(TestDb::rows("select MNum from SLevel where UID=?", {id}), QStringList({"100"}));
    QVERIFY(w.grid()->selectRowWhere("ID", id));
    // 修改 is theM, which flag box 0 sets, so the grid reloaded its rows after the window closed.
    QCOMPARE(w.grid()->currentText("修改"), QString("是"));   // the list was refreshed
}

void TestUsers::warehouseRights()
{
    TestDb db;
    // Two warehouses are added, and the list shows 3, so the test database already holds one more.
    Sql::exec("insert into SWare(theName, Remark, theState) values ('二号库', '', '启用'), ('旧库', '', '启用')");
    TfrmUser users;
    const int id = addUser(users, "仓管");
    // The administrator's right on 二号库 must survive the other user's saves; the count at the end
    // checks it.
    Sql::exec("insert into SLCK(UID, theName) values (1, '二号库')");   // another user's right
    {
        TfrmCKQX w(id, "仓管");
        QCOMPARE(w.windowTitle(), QString("仓管 的仓库权限设置"));
        QCOMPARE(w.list()->count(), 3);
        QVERIFY(w.ticked().isEmpty());
        tick(w.list(), {"二号库", "旧库"});
        w.saveButton()->click();
        QCOMPARE(Msg::lastText(), QString("仓管 的仓库权限设置 保存成功！"));
    }
    QVERIFY(LoginService::login("仓管", "750913", Today).ok);
    // myCKList joins the warehouse names with quote, comma, quote between them.
    QCOMPARE(myCKList, QString("二号库','旧库"));

    // A stopped warehouse leaves the list, and saving drops its right.
    Sql::exec("update SWare set theState='停用' where theName='旧库'");
    {
        TfrmCKQX w(id, "仓管");
        QCOMPARE(w.ticked(), QStringList({"二号库"}));
        QCOMPARE(w.list()->count(), 2);
        w.saveButton()->click();
    }
    QVERIFY(LoginService::login("仓管", "750913", Today).ok);
    QCOMPARE(myCKList, QString("二号库"));
    QCOMPARE(TestDb::count("SLCK", "UID=1"), 1);
}

void TestUsers::defaultsPreselectAndEndTheProgram()
{
    TestDb db;
    Sql::exec("insert into SWare(theName, Remark, theState) values ('二号库', '', '启用')");
    TfrmUser users;
    const int id = addUser(users, "收银员");
    const int exits = AppExit::requests();
    {
        TfrmXXSZ w(id, "收银员");
        QCOMPARE(w.windowTitle(), QString("收银员 的默认选项设置"));
        // -1 means nothing is preselected for a new user.
        QCOMPARE(w.box(0)->currentIndex(), -1);
        // Boxes 0 to 3 fill theCK, theZH, theJSR and theSFKR, in the order of the stored row.
        w.box(0)->setCurrentIndex(w.box(0)->findText("二号库"));
        w.box(1)->setCurrentIndex(w.box(1)->findText("现金"));
        w.box(2)->setCurrentIndex(w.box(2)->findText("掌柜"));
        w.box(3)->setCurrentIndex(w.box(3)->findText("店小二"));
        w.saveButton()->click();
        QCOMPARE(Msg::lastText(), QString("收银员 的默认选项设置 保存成功！请重新登录！"));
        // The save requests the program's end once, after its message.
        QCOMPARE(AppExit::requests(), exits + 1);
    }
    QCOMPARE(TestDb::rows("select theCK, theZH, theJSR, theSFKR from SUser where ID=?", {id}),
             QStringList({"二号库|现金|掌柜|店小二"}));
    {
        TfrmXXSZ again(id, "收银员");
        QCOMPARE(again.box(0)->currentText(), QString("二号库"));
        QCOMPARE(again.box(3)->currentText(), QString("店小二"));
    }
    // After signing in, a new purchase bill preselects the user's saved warehouse and handler.
    QVERIFY(LoginService::login("收银员", "750913", Today).ok);
    TfrmJH_In bill;
    QCOMPARE(bill.DBLookupComboBox2->currentText(), QString("二号库"));
    QCOMPARE(bill.DBLookupComboBox3->currentText(), QString("掌柜"));
}

void TestUsers::passwordChange_data()
{
    QTest::addColumn<QString>("oldPass");
    QTest::addColumn<QString>("newPass");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");   // 0 old, 1 new, 2 confirmation, -1 done
    QTest::newRow("wrong old") << "750914" << "abc" << "abc" << "原密码 错误，请重新录入！" << 0;
    // The old password is compared with case: "ABC'1" does not match the stored "abc'1".
    QTest::newRow("old in other case") << "ABC'1" << "x" << "x" << "原密码 错误，请重新录入！" << 0;
    QTest::newRow("same as old") << "abc'1" << "abc'1" << "abc'1" << "新密码 与 原密码 一样，请重新录入！" << 1;
    // The confirmation differs from the new password only in the case of one letter, and that
    // mismatch is refused.
    QTest::newRow("mismatch") << "abc'1" << "n3w" << "n3W" << "新密码 与 确认密码 不一致，请重新录入！" << 2;
    QTest::newRow("success") << "abc'1" << "新'密码" << "新'密码" << "密码修改成功！请重新登录！" << -1;
}

void TestUsers::passwordChange()
{
    QFETCH(QString, oldPass);
    QFETCH(QString, newPass);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(int, focus);
    TestDb db;
    // Stores a known hash, so the old password is known; the quote checks that quoted passwords
    // work.
    Sql::exec("update SUser set thePass=? where ID=1", {PasswordHash::hash("abc'1")});
    QVERIFY(LoginService::login("系统管理员", "abc'1", Today).ok);
    const QString before = Sql::scalar("select thePass from SUser where ID=1").toString();
    const int exits = AppExit::requests();
    TfrmCPass w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The old-password edit takes at most 12 characters and hides what is typed.
    QCOMPARE(w.oldEdit()->maxLength(), 12);
    QCOMPARE(w.oldEdit()->echoMode(), QLineEdit::Password);
    w.oldEdit()->setText(oldPass);
    w.newEdit()->setText(newPass);
    w.confirmEdit()->setText(confirm);
    QTest::mouseClick(w.okButton(), Qt::LeftButton);
    QCOMPARE(Msg::lastText(), message);
    const QString after = Sql::scalar("select thePass from SUser where ID=1").toString();
    // Refusals keep the stored hash, request no exit, keep the window open, and put focus on the
    // edit named by focus.
    if (focus >= 0) {
        QLineEdit *edits[] = {w.oldEdit(), w.newEdit(), w.confirmEdit()};
        QCOMPARE(QApplication::focusWidget(), edits[focus]);
        QCOMPARE(after, before);
        QCOMPARE(AppExit::requests(), exits);
        QVERIFY(w.isVisible());
        return;
    }
    QCOMPARE(Msg::history().last().caption, QString("信息提示"));
    QCOMPARE(AppExit::requests(), exits + 1);
    QVERIFY(after.startsWith("$argon2id$"));
    // The new password is not kept as plain text.
    QVERIFY(!after.contains(newPass));
    QVERIFY(LoginService::login("系统管理员", newPass, Today).ok);
    // After the change the old password no longer signs in.
    QVERIFY(!LoginService::login("系统管理员", oldPass, Today).ok);
}

QTEST_MAIN(TestUsers)
#include "tst_users.moc"
