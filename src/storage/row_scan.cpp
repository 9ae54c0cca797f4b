#include "storage/row_scan.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/db_messages.h"
#include "storage/dialect.h"
#include "storage/sql.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

// The SQLite handle of a connection, or null when it goes elsewhere.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

} // namespace

struct RowScan::Native
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    QString statement;

    [[noreturn]] void fail() const
    {
        const QSqlError e(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                          QString::number(sqlite3_extended_errcode(db)));
        throw DbError(DbMessages::forError(e, statement));
    }
};

struct RowScan::Generic
{
    // Made with its query: a query made without one would ask for the program's
    // connection, which belongs to another thread when the scan does not run in it.
    explicit Generic(QSqlQuery q)
        : query(std::move(q))
    {
    }
    QSqlQuery query;
    mutable QList<QByteArray> utf8;          // the texts asked for as UTF-8 in this row
    mutable QList<bool> made;
};

RowScan::RowScan(const QString &statement)
    : RowScan(Database::connection(), statement)
{
}

RowScan::RowScan(const QSqlDatabase &connection, const QString &statement)
{
    if (sqlite3 *db = sqliteHandle(connection)) {
        m_native = std::make_unique<Native>();
        m_native->db = db;
        m_native->statement = statement;
        const QByteArray text = statement.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_native->stmt, nullptr) != SQLITE_OK)
            m_native->fail();
        return;
    }
    if (connection.connectionName() == QLatin1String(QSqlDatabase::defaultConnection)) {
        // The program's connection, with its reconnection after a lost server.
        m_generic = std::make_unique<Generic>(Sql::exec(statement));
        return;
    }
    // A connection of its own, read as the program's is: on the server the whole result
    // at once, which costs less per row than taking the rows one by one.
    QSqlQuery q(connection);
    q.setForwardOnly(!Dialect::isServer(connection));
    if (!q.exec(statement))
        throw DbError(DbMessages::forError(q.lastError(), statement));
    m_generic = std::make_unique<Generic>(std::move(q));
}

RowScan::~RowScan()
{
    if (m_native)
        sqlite3_finalize(m_native->stmt);
}

bool RowScan::next()
{
    if (m_native) {
        const int rc = sqlite3_step(m_native->stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_native->fail();
        return false;
    }
    m_generic->made.fill(false);
    return m_generic->query.next();
}

bool RowScan::isNull(int column) const
{
    return m_native ? sqlite3_column_type(m_native->stmt, column) == SQLITE_NULL : m_generic->query.isNull(column);
}

qint64 RowScan::integer(int column) const
{
    return m_native ? sqlite3_column_int64(m_native->stmt, column) : m_generic->query.value(column).toLongLong();
}

double RowScan::real(int column) const
{
    return m_native ? sqlite3_column_double(m_native->stmt, column) : m_generic->query.value(column).toDouble();
}

QByteArrayView RowScan::utf8(int column) const
{
    if (m_native) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_native->stmt, column));
        return QByteArrayView(text, sqlite3_column_bytes(m_native->stmt, column));
    }
    Generic &g = *m_generic;
    if (g.made.size() <= column) {
        g.made.resize(column + 1, false);
        g.utf8.resize(column + 1);
    }
    if (!g.made.at(column)) {
        g.utf8[column] = g.query.value(column).toString().toUtf8();
        g.made[column] = true;
    }
    return g.utf8.at(column);
}

QString RowScan::text(int column) const
{
    return m_native ? QString::fromUtf8(utf8(column)) : m_generic->query.value(column).toString();
}

QVariant RowScan::value(int column) const
{
    if (!m_native)
        return m_generic->query.value(column);
    sqlite3_stmt *s = m_native->stmt;
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(s, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, column)), sqlite3_column_bytes(s, column)));
    default:
        return QVariant();
    }
}
