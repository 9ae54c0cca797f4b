#include "storage/list_cursor.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/dialect.h"
#include "storage/server_statements.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimer>

#include <limits>

namespace {

// Open list connections not in use, by connection name.
QStringList g_idle;
int g_made = 0;
constexpr int PoolSize = 4;
constexpr int LargestBatch = 4096;
// The rest of a list asked for at once (fetchRest) comes in one FETCH.
constexpr int WholeBatch = std::numeric_limits<int>::max();
// The rows kept to compare with a cursor declared again for the whole result: beyond
// them the list goes on with the plan it began with.
constexpr int ComparedRows = 16384;

QString disconnectedText()
{
    return QStringLiteral("数据库连接已断开，列表没有全部读出（数据库服务器重新启动或网络中断）。\n"
                          "请检查网络和数据库服务器，然后点“查询”重新查询。");
}

QString takeConnection()
{
    if (!g_idle.isEmpty())
        return g_idle.takeLast();
    const QString name = QStringLiteral("hl_list_%1").arg(++g_made);
    QString reason;
    if (!Database::connectServer(Database::openServerSettings(), name, &reason)) {
        QSqlDatabase::removeDatabase(name);
        throw DbError(reason, DbError::Kind::Disconnected);
    }
    // A cursor over a long list is priced for many rows, and the server compiles such a
    // statement to machine code before it runs (JIT): on the ten-year shop that took longer
    // than reading the first screen. A server without JIT refuses the setting; nothing
    // else changes then.
    QSqlQuery(QSqlDatabase::database(name, false)).exec(QStringLiteral("SET jit = off"));
    return name;
}

void dropConnection(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void giveBack(const QString &name)
{
    if (g_idle.size() < PoolSize && QSqlDatabase::contains(name))
        g_idle.append(name);
    else
        dropConnection(name);
}

} // namespace

struct ListCursor::Server
{
    QString text;                 // the statement with its values in place
    QString connection;           // while the cursor is open
    qint64 read = 0;              // rows taken from the server so far
    int batch = 256;              // rows asked for by the next FETCH
    bool exhausted = false;       // the server has sent the last row
    int columns = 0;
    QList<QVariantList> buffer;   // rows read ahead of the caller
    QTimer idle;
    // Declared for the whole result (the rest asked for at once) rather than its first rows.
    bool whole = false;
    // Every row taken from the server so far while they are few (shared with the rows
    // handed out, not copied); comparable: nothing was left out.
    QList<QVariantList> taken;
    bool comparable = true;

    static QSet<Server *> &live()
    {
        static QSet<Server *> s;
        return s;
    }

    QSqlQuery run(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(connection, false));
        if (q.exec(statement))
            return q;
        const QSqlError e = q.lastError();
        const bool lost = Dialect::isConnectionLost(e, QSqlDatabase::database(connection, false));
        close(!lost);
        if (lost)
            throw DbError(disconnectedText(), DbError::Kind::Disconnected);
        throw DbError(QStringLiteral("数据库操作失败：%1").arg(e.text()));
    }

    // Begins the read-only transaction and declares the cursor (moved past the rows already
    // read when it is declared again after a pause). One statement each: the driver reports
    // only the first result of several sent at once. Declared for the whole result, the
    // server plans it as a plain query, and the rows already read are read again and
    // compared: a plan of its own may give rows of equal order keys in another order, so
    // it is kept only when they come back the same; otherwise the cursor is closed and
    // false returned.
    bool declare()
    {
        run(QStringLiteral("BEGIN READ ONLY"));
        if (whole)
            run(QStringLiteral("SET LOCAL cursor_tuple_fraction = 1"));
        run(QStringLiteral("DECLARE hl_list NO SCROLL CURSOR FOR ") + text);
        if (read == 0)
            return true;
        if (!whole) {
            run(QStringLiteral("MOVE FORWARD %1 FROM hl_list").arg(read));
            return true;
        }
        QSqlQuery q = run(QStringLiteral("FETCH FORWARD %1 FROM hl_list").arg(read));
        qsizetype i = 0;
        bool same = true;
        while (same && q.next()) {
            const QVariantList &row = taken.at(i++);
            for (int c = 0; c < columns && same; ++c)
                same = q.value(c) == row.at(c);
        }
        if (same && i == read)
            return true;
        close();
        return false;
    }

    // Reads the next batch into the buffer, opening the cursor first when it is closed (after
    // a pause: declared again and moved past the rows already read). Returns the query, whose
    // record names the columns.
    QSqlQuery readBatch()
    {
        if (connection.isEmpty()) {
            connection = takeConnection();
            try {
                if (!declare()) {
                    // The whole result's plan gave the rows read in another order: the
                    // list goes on with the plan it began with.
                    whole = false;
                    connection = takeConnection();
                    declare();
                }
            } catch (const DbError &e) {
                // A pooled connection found dead (the server restarted since): a list not yet
                // begun starts again on a new one.
                if (e.kind() != DbError::Kind::Disconnected || read > 0)
                    throw;
                for (const QString &name : std::as_const(g_idle))
                    dropConnection(name);
                g_idle.clear();
                connection = takeConnection();
                declare();
            }
        }
        const int asked = whole ? WholeBatch : batch;
        QSqlQuery q = run(asked == WholeBatch ? QStringLiteral("FETCH ALL FROM hl_list")
                                              : QStringLiteral("FETCH FORWARD %1 FROM hl_list").arg(asked));
        if (columns == 0)
            columns = q.record().count();
        int got = 0;
        while (q.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row.append(q.value(i));
            if (comparable && taken.size() < ComparedRows) {
                taken.append(row);
            } else if (comparable) {
                comparable = false;
                taken.clear();
            }
            buffer.append(std::move(row));
            ++got;
        }
        read += got;
        if (got < asked) {
            exhausted = true;
            taken.clear();
            close();
        } else {
            batch = std::min(batch * 2, LargestBatch);
            idle.start();
        }
        return q;
    }

    // Ends the cursor's transaction; the connection goes back to the pool when `healthy`.
    void close(bool healthy = true)
    {
        idle.stop();
        if (connection.isEmpty())
            return;
        const QString name = connection;
        connection.clear();
        if (!QSqlDatabase::contains(name))
            return;
        QSqlQuery q(QSqlDatabase::database(name, false));
        if (healthy && q.exec(QStringLiteral("ROLLBACK")))
            giveBack(name);
        else
            dropConnection(name);
    }
};

ListCursor::ListCursor(const QString &statement, const QVariantList &values)
{
    // Inside a transaction of the program's connection the list reads what that transaction
    // wrote (a report's rows made for it), which another connection cannot see.
    if (!Dialect::isServer() || TransactionGuard::active()) {
        m_query = Sql::exec(statement, values);
        for (int i = 0; i < m_query.record().count(); ++i)
            m_fields.append(Sql::fieldName(m_query, i));
        return;
    }
    m_server = std::make_unique<Server>();
    Server *s = m_server.get();
    s->text = ServerStatements::withValues(Database::connection(), statement, values);
    s->idle.setSingleShot(true);
    s->idle.setInterval(IdleMs);
    QObject::connect(&s->idle, &QTimer::timeout, [s] { s->close(); });
    Server::live().insert(s);
    QSqlRecord rec;
    try {
        rec = s->readBatch().record();
    } catch (...) {
        Server::live().remove(s);   // the constructor fails: no destructor will remove it
        throw;
    }
    for (int i = 0; i < rec.count(); ++i)
        m_fields.append(Sql::fieldName(statement, rec.fieldName(i)));
}

ListCursor::ListCursor(QSqlQuery &&query) : m_query(std::move(query))
{
    for (int i = 0; i < m_query.record().count(); ++i)
        m_fields.append(Sql::fieldName(m_query, i));
}

ListCursor::~ListCursor()
{
    if (m_server) {
        m_server->close();
        Server::live().remove(m_server.get());
    }
}

QList<QVariantList> ListCursor::fetch(int rows)
{
    QList<QVariantList> out;
    if (m_server) {
        Server &s = *m_server;
        while (int(s.buffer.size()) < rows && !s.exhausted)
            s.readBatch();
        const int n = std::min(rows, int(s.buffer.size()));
        out = s.buffer.mid(0, n);
        s.buffer.remove(0, n);
        m_atEnd = s.exhausted && s.buffer.isEmpty();
        return out;
    }
    const int columns = int(m_fields.size());
    while (int(out.size()) < rows) {
        if (!m_query.isActive() || !m_query.next()) {
            m_query.finish();
            m_query = QSqlQuery();
            m_atEnd = true;
            break;
        }
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(m_query.value(i));
        out.append(std::move(row));
    }
    return out;
}

QList<QVariantList> ListCursor::fetchRest()
{
    if (m_server && !m_server->exhausted && !m_server->whole && m_server->comparable) {
        // Planned for its first rows, the cursor reads the rest slowly (the lines of a year
        // one by one through the index, where a plan for every row joins them in bulk): it
        // is declared again for the whole result, from the row where it stopped.
        m_server->close();
        m_server->whole = true;
    }
    return fetch(std::numeric_limits<int>::max());
}

void ListCursor::suspendAll()
{
    for (Server *s : Server::live())
        s->close();
    for (const QString &name : std::as_const(g_idle))
        dropConnection(name);
    g_idle.clear();
}
