#include "storage/sql.h"
#include "storage/db_error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <cmath>

namespace Sql {

QSqlQuery exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery q(QSqlDatabase::database());
    q.setForwardOnly(true);
    if (!q.prepare(statement))
        throw DbError(QStringLiteral("数据库语句错误：%1\n%2").arg(q.lastError().text(), statement));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(QStringLiteral("数据库操作失败：%1\n%2").arg(q.lastError().text(), statement));
    return q;
}

QVariant scalar(const QString &statement, const QVariantList &values)
{
    QSqlQuery q = exec(statement, values);
    if (q.next())
        return q.value(0);
    return {};
}

bool exists(const QString &statement, const QVariantList &values)
{
    QSqlQuery q = exec(statement, values);
    return q.next();
}

double money(double value)
{
    const double r = std::round(value * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r; // no negative zero in the books
}

QString limit1() { return QStringLiteral(" LIMIT 1"); }

QString beginImmediate()
{
    const QString driver = QSqlDatabase::database().driverName();
    return driver == QLatin1String("QSQLITE") ? QStringLiteral("BEGIN IMMEDIATE")
                                              : QStringLiteral("BEGIN");
}

} // namespace Sql
