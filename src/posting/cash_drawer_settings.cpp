/*
 * Stores the till's cash-drawer settings as a single SCashDrawer row: load reads the first row by
 * ID, check refuses a drawer that is on with a blank target, and save replaces the stored row.
 */
#include "posting/cash_drawer_settings.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QSqlQuery>

const QStringList &CashDrawerSettings::kinds()
{
    static const QStringList k = {QStringLiteral("打印机"), QStringLiteral("设备文件")};
    return k;
}

CashDrawerSettings CashDrawerSettings::load()
{
    CashDrawerSettings s;
    s.kind = kinds().first();
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT theOn, theKind, theTarget FROM SCashDrawer ORDER BY ID") + Sql::limit1());
    if (!q.next())
        return s;
    s.on = q.value(0).toInt() != 0;
    // A stored kind outside kinds() keeps the printer default set above.
    if (kinds().contains(q.value(1).toString()))
        s.kind = q.value(1).toString();
    s.target = q.value(2).toString();
    return s;
}

QString CashDrawerSettings::check() const
{
    if (on && target.trimmed().isEmpty())
        return kind == kinds().at(1) ? QStringLiteral("钱箱的设备文件 不能为空！") : QStringLiteral("钱箱的打印机 不能为空！");
    return {};
}

void CashDrawerSettings::save() const
{
    TransactionGuard guard;
    // Deleting before inserting keeps the table at one row, and the guard makes both steps land
    // together.
    Sql::exec(QStringLiteral("DELETE FROM SCashDrawer"));
    Sql::exec(QStringLiteral("INSERT INTO SCashDrawer (theOn, theKind, theTarget) VALUES (?, ?, ?)"),
              {on ? 1 : 0, kinds().contains(kind) ? kind : kinds().first(), target.trimmed()});
    guard.commit();
}
