/*
 * Tests the login window and the login service against a fresh test database in each case. Each
 * test builds a TestDb, adds users through addUser, then either drives TfrmLogin with clicks or
 * calls LoginService::login directly. Results are read back from several places: the message
 * layer's recorded history, globals such as myUserName, myUserID and myCKList, the loggedIn
 * signal, and the ini file named by TfrmLogin::iniFile. Because init empties the message history
 * before each test, message counts start from zero.
 */
#include "app/login_service.h"
#include "app/tfrm_login.h"
#include "storage/globals.h"
#include "storage/password_hash.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/message_layer.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {
// Stores only PasswordHash::hash of the password, so tests sign in with the plain text. The fixed
// column values are the ones successSetsGlobalsAndIni later expects in the globals. The returned
// ID is MAX(ID), so it relies on the new row having the largest ID.
int addUser(const QString &name, const QString &password, const QString &state = QStringLiteral("启用"))
{
    Sql::exec("INSERT INTO SUser (theName, thePass, Remark, theState, theCK, theZH, theJSR, theSFKR, theM, theD, theE) "
              "VALUES (?, ?, '', ?, '二号库', '现金', '掌柜', '店小二', '否', '是', '否')",
              {name, PasswordHash::hash(password), state});
    return Sql::scalar("SELECT MAX(ID) FROM SUser").toInt();
}
} // namespace

class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. Answering Ok lets any message box return
    // without a person clicking it.
    void init() { Msg::clearHistory(); Msg::answerWith(QMessageBox::Ok); }
    void refusals_data();
    void refusals();
    void trickyNamesAndPasswords_data();
    void trickyNamesAndPasswords();
    void successSetsGlobalsAndIni();
    void warehouseList_data();
    void warehouseList();
    void windowFillsEnabledUsersAndRemembersLast();
    void noLastUserOffersTheFirst_data();
    void noLastUserOffersTheFirst();
};

void TestLogin::refusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusUser");
    // Only an empty user gives the name-required message and sends focus back to the user box;
    // every other row fails on the password and leaves focus in the password field.
    QTest::newRow("empty user") << "" << "" << "用户名 不能为空，请选择 用户名！" << true;
    QTest::newRow("wrong password") << "系统管理员" << "1" << "密码错误，请重新录入密码！" << false;
    // An unknown name gets the same text as a wrong password.
    QTest::newRow("unknown user") << "张三" << "" << "密码错误，请重新录入密码！" << false;
    // The stored password is "abc", so this row shows that the comparison is case sensitive.
    QTest::newRow("password case differs") << "会计" << "ABC" << "密码错误，请重新录入密码！" << false;
}

void TestLogin::refusals()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(bool, focusUser);
    TestDb db;
    addUser("会计", "abc");
    // Cleared first so that the isEmpty check below proves the refused login did not set it.
    myUserName.clear();
    TfrmLogin w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // findText gives -1 for a name that is not listed, which clears the selection; for the empty
    // user this leaves the box blank.
    w.userBox()->setCurrentIndex(w.userBox()->findText(user));
    // An unknown name cannot be chosen from the list, so the box is made editable and the name is
    // typed in.
    if (!user.isEmpty() && w.userBox()->currentIndex() < 0) {   // a name that is not in the list
        w.userBox()->setEditable(true);
        w.userBox()->setEditText(user);
    }
    w.passwordEdit()->setText(password);
    QTest::mouseClick(w.loginButton(), Qt::LeftButton);
    // Exactly one message per refused login, and the window stays open.
    QCOMPARE(Msg::history().size(), 1);
    QCOMPARE(Msg::lastText(), message);
    QCOMPARE(Msg::history().last().caption, QString("禾岚进销存软件"));
    QVERIFY(w.isVisible());
    QVERIFY(myUserName.isEmpty());
    // The cast gives both branches of the conditional the same pointer type.
    QCOMPARE(QApplication::focusWidget(), focusUser ? static_cast<QWidget *>(w.userBox()) : w.passwordEdit());
}

void TestLogin::trickyNamesAndPasswords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("quote") << "O'Neil" << "a'b";
    QTest::newRow("percent") << "50%" << "%";
    QTest::newRow("underscore") << "a_b" << "_";
    QTest::newRow("double quote") << "say \"hi\"" << "\"' OR '1'='1";
}

void TestLogin::trickyNamesAndPasswords()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    TestDb db;
    const int id = addUser(name, password);
    // Decoy users with the same password check that the name is compared literally and not as a
    // LIKE pattern.
    addUser("axb", password);            // would match a_b if "_" were a wildcard
    addUser("50x", password);            // would match 50% likewise
    // Wrong password, then a password that would match anything if pasted into SQL.
    QVERIFY(!LoginService::login(name, password + "x", QDate(2024, 1, 2)).ok);
    // If the password were spliced into the query text instead of bound, this would match every
    // row.
    QVERIFY(!LoginService::login(name, "' OR '1'='1", QDate(2024, 1, 2)).ok);
    // A password only counts for its own user.
    QVERIFY(!LoginService::login("系统管理员", password, QDate(2024, 1, 2)).ok);
    const LoginService::Result r = LoginService::login(name, password, QDate(2024, 1, 2));
    QVERIFY(r.ok);
    // A successful login sets the globals from the matching row, not from a decoy.
    QCOMPARE(myUserName, name);
    QCOMPARE(myUserID, id);
}

void TestLogin::successSetsGlobalsAndIni()
{
    TestDb db;
    const int id = addUser("收银员", "750913");
    // The rights are inserted as '200' then '105', yet loggedIn delivers them sorted.
    Sql::exec("INSERT INTO SLevel (UID, MNum) VALUES (?, '200'), (?, '105')", {id, id});
    Sql::exec("INSERT INTO SLCK (UID, theName) VALUES (?, '商品仓库'), (?, '二号库')", {id, id});
    TfrmLogin w;
    w.show();
    w.userBox()->setCurrentIndex(w.userBox()->findText("收银员"));
    w.passwordEdit()->setText("750913");
    w.dateEdit()->setDate(QDate(2025, 7, 9));
    QSignalSpy spy(&w, &TfrmLogin::loggedIn);
    QTest::mouseClick(w.loginButton(), Qt::LeftButton);
    QCOMPARE(Msg::history().size(), 0);
    QCOMPARE(spy.size(), 1);
    // The first argument of loggedIn is the list of rights codes.
    QCOMPARE(spy.at(0).at(0).toStringList(), QStringList({"105", "200"}));
    QVERIFY(!w.isVisible());
    QCOMPARE(myUserName, QString("收银员"));
    QCOMPARE(myUserID, id);
    // After success the window hides and its password field is emptied.
    QVERIFY(w.passwordEdit()->text().isEmpty());   // the typed password is not kept
    // The chosen work date is kept as a yyyy-MM-dd string.
    QCOMPARE(myWorkDate, QString("2025-07-09"));
    QCOMPARE(QStringList({myCK, myZH, myJSR, mySFKR}), QStringList({"二号库", "现金", "掌柜", "店小二"}));
    QCOMPARE(QStringList({myM, myD, myE, myY}), QStringList({"否", "是", "否", ""}));
    // The warehouse names are joined with ',' between them and no outer quotes.
    QCOMPARE(myCKList, QString("商品仓库','二号库"));
    QSettings ini(TfrmLogin::iniFile(), QSettings::IniFormat);
    // The name that just signed in is remembered under Default/Text.
    QCOMPARE(ini.value("Default/Text").toString(), QString("收银员"));
}

void TestLogin::warehouseList_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");
    // No warehouse rows give an empty string; one name stands alone without quotes.
    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("one") << QStringList({"A"}) << "A";
    QTest::newRow("two") << QStringList({"A", "B"}) << "A','B";
}

void TestLogin::warehouseList()
{
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    TestDb db;
    const int id = addUser("仓管", "");
    for (const QString &n : names)
        Sql::exec("INSERT INTO SLCK (UID, theName) VALUES (?, ?)", {id, n});
    // A warehouse row of another user must not appear: only the signing user's rows are listed.
    Sql::exec("INSERT INTO SLCK (UID, theName) VALUES (1, 'other user')");
    QVERIFY(LoginService::login("仓管", "", QDate(2024, 1, 1)).ok);
    QCOMPARE(myCKList, expected);
}

void TestLogin::windowFillsEnabledUsersAndRemembersLast()
{
    TestDb db;
    // A user in the 停用 state is not offered in the list.
    addUser("停用的人", "", "停用");
    addUser("店员", "");
    {
        QSettings ini(TfrmLogin::iniFile(), QSettings::IniFormat);
        ini.setValue("Default/Text", "店员");
    }
    TfrmLogin w;
    QStringList items;
    for (int i = 0; i < w.userBox()->count(); ++i)
        items.append(w.userBox()->itemText(i));
    // The administrator row comes with TestDb; the disabled user is left out.
    QCOMPARE(items, QStringList({"系统管理员", "店员"}));
    QCOMPARE(w.userBox()->currentText(), QString("店员"));
    QCOMPARE(w.dateEdit()->date(), QDate::currentDate());
    QCOMPARE(w.passwordEdit()->maxLength(), 12);
    QCOMPARE(w.passwordEdit()->echoMode(), QLineEdit::Password);
    QVERIFY(w.userBox()->font().bold());
    QCOMPARE(w.windowTitle(), QString("软件登录"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // With a user already chosen, focus starts in the password field.
    QCOMPARE(QApplication::focusWidget(), w.passwordEdit());
}

void TestLogin::noLastUserOffersTheFirst_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::newRow("a new database") << "";
    QTest::newRow("a user stopped since") << "停用的人";
}

// Without a last user to remember, the box offers the first user in use: a new user types
// the password and signs in.
void TestLogin::noLastUserOffersTheFirst()
{
    QFETCH(QString, remembered);
    TestDb db;
    addUser("店员", "");
    if (!remembered.isEmpty()) {
        // The remembered user exists but is disabled, so it is not in the list and the box cannot
        // select it.
        addUser(remembered, "", "停用");
        QSettings ini(TfrmLogin::iniFile(), QSettings::IniFormat);
        ini.setValue("Default/Text", remembered);
    }
    TfrmLogin w;
    QCOMPARE(w.userBox()->currentText(), QString("系统管理员"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(QApplication::focusWidget(), w.passwordEdit());
    QSignalSpy spy(&w, &TfrmLogin::loggedIn);
    QTest::mouseClick(w.loginButton(), Qt::LeftButton);
    // On failure this prints the unexpected message.
    QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(myUserName, QString("系统管理员"));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
