/*
 * Reads and writes a user's rights rows through Sql. The menu and warehouse lists come back as
 * Choice items, each marked by an exists subquery. The flags and defaults are read from the SUser
 * row. Each save of menu or warehouse rights deletes the user's rows and inserts the ticked ones
 * under a TransactionGuard, which commits only after every statement has run.
 */
#include "app/user_rights.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

namespace UserRights {

namespace {
// The flag columns hold the words 是 and 否, so any other value, the empty one included, reads as
// false.
QString yesNo(bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); }
bool yes(const QVariant &v) { return v.toString() == QStringLiteral("是"); }
} // namespace

QList<Choice> menuChoices(int userId)
{
    QSqlQuery q = Sql::exec(QStringLiteral(
        "select SMenu.MNum, SMenu.MName, "
        "exists(select 1 from SLevel where SLevel.UID=? and SLevel.MNum=SMenu.MNum) "
        "from SMenu Order by SMenu.MNum"), {userId});
    QList<Choice> out;
    while (q.next())
        out.append({q.value(0).toString() + QLatin1Char('&') + q.value(1).toString(), q.value(2).toInt() != 0});
    return out;
}

Flags flags(int userId)
{
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT theM, theD, theE, theY FROM SUser WHERE (ID = ?) "), {userId});
    // An unknown user id gives every flag false.
    if (!q.next())
        return {};
    return {yes(q.value(0)), yes(q.value(1)), yes(q.value(2)), yes(q.value(3))};
}

void saveMenuRights(int userId, const QStringList &tickedItems, const Flags &f)
{
    TransactionGuard guard;
    Sql::exec(QStringLiteral("Delete from SLevel where UID=?"), {userId});
    for (const QString &item : tickedItems)
        Sql::exec(QStringLiteral("insert into SLevel(UID,MNum) Values(?,?)"), {userId, item.left(3)});
    Sql::exec(QStringLiteral("UPDATE SUser SET theM = ?, theD = ?, theE=?, theY=? WHERE (ID = ?)"),
              {yesNo(f.m), yesNo(f.d), yesNo(f.e), yesNo(f.y), userId});
    guard.commit();
}

QList<Choice> warehouseChoices(int userId)
{
    QSqlQuery q = Sql::exec(QStringLiteral(
        "select theName, exists(select 1 from SLCK where SLCK.UID=? and SLCK.theName=SWare.theName) "
        "from SWare Where theState='启用'"), {userId});
    QList<Choice> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toInt() != 0});
    return out;
}

void saveWarehouseRights(int userId, const QStringList &names)
{
    TransactionGuard guard;
    Sql::exec(QStringLiteral("DELETE FROM SLCK WHERE (UID=?) "), {userId});
    for (const QString &name : names)
        Sql::exec(QStringLiteral("insert into SLCK(UID,theName) Values(?,?)"), {userId, name});
    guard.commit();
}

Defaults defaults(int userId)
{
    QSqlQuery q = Sql::exec(QStringLiteral("select theCK,theZH,theJSR,theSFKR from SUser where id=?"), {userId});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

void saveDefaults(int userId, const Defaults &d)
{
    // A null combo text is written as an empty string, matching the empty defaults that new users
    // get.
    const auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
    Sql::exec(QStringLiteral("update SUser set theCK=?,theZH=?,theJSR=?,theSFKR=? where id=?"),
              {text(d.ck), text(d.zh), text(d.jsr), text(d.sfkr), userId});
}

} // namespace UserRights
