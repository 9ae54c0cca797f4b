#include "app/login_service.h"
#include "storage/globals.h"
#include "storage/password_hash.h"
#include "storage/sql.h"

#include <QList>

namespace {
struct UserRow
{
    int id = 0;
    QString ck, zh, jsr, sfkr, m, d, e, y;
    bool stopped = false;
};
} // namespace

LoginService::Result LoginService::login(const QString &userName, const QString &password,
                                         const QDate &workDate)
{
    Result r;
    if (userName.isEmpty()) {
        r.message = emptyUserMessage();
        r.focus = Focus::User;
        return r;
    }

    // The name compares as the database compares text (without case); the password is
    // checked exactly against its stored hash. Exactly one matching row signs in, and only
    // when the user is not stopped; a stopped user gets the wrong-password message, so the
    // answer does not tell whether the password was right.
    QSqlQuery q = Sql::exec(QStringLiteral(
        "select ID, thePass, theCK, theZH, theJSR, theSFKR, theM, theD, theE, theY, theState "
        "from SUser where theName=?"), {userName});
    QList<UserRow> matches;
    while (q.next()) {
        if (!PasswordHash::verify(q.value(1).toString(), password))
            continue;
        UserRow u;
        u.id = q.value(0).toInt();
        u.ck = q.value(2).toString();
        u.zh = q.value(3).toString();
        u.jsr = q.value(4).toString();
        u.sfkr = q.value(5).toString();
        u.m = q.value(6).toString();
        u.d = q.value(7).toString();
        u.e = q.value(8).toString();
        u.y = q.value(9).toString();
        u.stopped = q.value(10).toString() == QStringLiteral("停用");
        matches.append(u);
    }
    if (matches.size() != 1 || matches.first().stopped) {
        r.message = wrongPasswordMessage();
        r.focus = Focus::Password;
        return r;
    }
    const UserRow &u = matches.first();

    myUserName = userName;
    myUserID = u.id;
    myWorkDate = workDate.toString(QStringLiteral("yyyy-MM-dd"));
    myCK = u.ck;
    myZH = u.zh;
    myJSR = u.jsr;
    mySFKR = u.sfkr;

    QSqlQuery rights = Sql::exec(QStringLiteral("select MNum from SLevel Where UID=? order by MNum"), {u.id});
    while (rights.next())
        r.menuCodes.append(rights.value(0).toString());

    myM = u.m;
    myD = u.d;
    myE = u.e;
    myY = u.y;
    myCKList = warehouseList(u.id);

    r.ok = true;
    r.userId = u.id;
    return r;
}

QString LoginService::warehouseList(int userId)
{
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT theName FROM SLCK WHERE (UID = ?)"), {userId});
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    return names.join(QStringLiteral("','"));
}
