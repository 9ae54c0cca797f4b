#include "storage/shared_read.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/db_messages.h"
#include "storage/dialect.h"
#include "storage/transaction_guard.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Runs a statement on `db`; throws DbError when it fails.
QSqlQuery run(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(statement))
        throw DbError(DbMessages::forError(q.lastError(), statement));
    return q;
}

// On the file a read transaction takes its state at its first read, not at BEGIN.
const QString kFirstRead = QStringLiteral("SELECT count(*) FROM sqlite_master");

} // namespace

SharedRead::SharedRead()
{
    if (TransactionGuard::active())
        return;
    m_source = Database::connection();
    const bool server = Dialect::isServer(m_source);
    if (!server) {
        // The write lock, on a connection of its own: no save commits until every read
        // transaction has begun. Without it (another workstation saving for longer than
        // the connection waits, a read-only file) the program's connection reads alone.
        m_lockName = QStringLiteral("hl-shared-read-lock-%1").arg(quintptr(this));
        {
            QSqlDatabase lock = QSqlDatabase::cloneDatabase(m_source, m_lockName);
            m_joinable = lock.open() && QSqlQuery(lock).exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (!m_joinable)
                lock.close();
        }
        if (!m_joinable) {
            QSqlDatabase::removeDatabase(m_lockName);
            m_lockName.clear();
        }
    }
    try {
        run(m_source, QStringLiteral("BEGIN"));
    } catch (...) {
        joined();
        throw;
    }
    m_open = true;
    const QString snapshot = Dialect::readSnapshot();
    if (!snapshot.isEmpty())
        QSqlQuery(m_source).exec(snapshot);
    // What a joining connection runs after its BEGIN, worked out here: the dialect asks
    // the program's connection, which belongs to this thread.
    if (!snapshot.isEmpty())
        m_begin.append(snapshot);
    if (server) {
        QSqlQuery q(m_source);
        QString name;
        if (q.exec(Dialect::exportSnapshot()) && q.next())
            name = q.value(0).toString();
        const QString take = Dialect::importSnapshot(name);
        m_joinable = !take.isEmpty();
        m_begin.append(take);
    } else if (m_joinable) {
        m_begin.append(kFirstRead);
        try {
            run(m_source, kFirstRead).next();
        } catch (...) {
            joined();
            throw;
        }
    }
}

SharedRead::~SharedRead()
{
    joined();
    if (m_open)
        QSqlQuery(m_source).exec(QStringLiteral("ROLLBACK"));
}

QSqlDatabase SharedRead::join(const QString &name) const
{
    try {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(m_source, name);
        if (!db.open())
            throw DbError(DbMessages::forError(db.lastError(), QString()));
        run(db, QStringLiteral("BEGIN"));
        for (const QString &statement : m_begin)
            run(db, statement).next();
        return db;
    } catch (...) {
        leave(name);
        throw;
    }
}

void SharedRead::leave(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen()) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

void SharedRead::joined()
{
    if (m_lockName.isEmpty())
        return;
    {
        QSqlDatabase lock = QSqlDatabase::database(m_lockName, false);
        QSqlQuery(lock).exec(QStringLiteral("ROLLBACK"));
        lock.close();
    }
    QSqlDatabase::removeDatabase(m_lockName);
    m_lockName.clear();
}
