#include "storage/transaction_guard.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/db_messages.h"
#include "storage/dialect.h"
#include "storage/sql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
int g_depth = 0;
bool g_rollbackOnly = false;
std::function<void(bool)> g_waitObserver;
qint64 g_xid = 0;   // the open transaction's number on the server (0: not known)

QSqlQuery run(const QString &statement)
{
    QSqlQuery q(Database::connection());
    if (q.exec(statement))
        return q;
    if (Sql::noteConnectionLost(q.lastError())) {
        DbMessages::forError(q.lastError(), statement);   // logged
        throw DbError(Sql::disconnectedText(), DbError::Kind::Disconnected);
    }
    throw DbError(DbMessages::forError(q.lastError(), statement));
}

// Begins the write transaction holding the write lock (after the connection is opened
// again, when it was found gone) and notes its number on the server.
void begin()
{
    Sql::ensureConnected();
    g_xid = 0;
    g_xid = Dialect::beginWriteTransaction(g_waitObserver);
}
} // namespace

void TransactionGuard::setWaitObserver(std::function<void(bool)> observer) { g_waitObserver = std::move(observer); }

TransactionGuard::TransactionGuard()
{
    if (g_depth == 0) {
        try {
            begin();
        } catch (const DbError &e) {
            // Found gone before anything was done (the server restarted since the last
            // action): the action starts on a new connection.
            if (e.kind() != DbError::Kind::Disconnected)
                throw;
            begin();
        }
        // Nothing is written into books that a restore or a data reset on another
        // workstation replaced after this one opened them.
        if (Database::booksReplaced()) {
            QSqlQuery(Database::connection()).exec(QStringLiteral("ROLLBACK"));
            throw DbError(Database::booksReplacedMessage(), DbError::Kind::Replaced);
        }
        m_outer = true;
        g_rollbackOnly = false;
    }
    ++g_depth;
}

TransactionGuard::~TransactionGuard()
{
    --g_depth;
    if (m_done)
        return;
    if (!m_outer) {
        g_rollbackOnly = true;   // the outer guard must not commit half an action
        return;
    }
    Sql::dropWrites();
    QSqlQuery q(Database::connection());
    q.exec(QStringLiteral("ROLLBACK"));
    g_rollbackOnly = false;
}

void TransactionGuard::commit()
{
    if (m_done)
        return;
    if (!m_outer) {
        m_done = true;
        return;
    }
    if (g_rollbackOnly)
        throw DbError(QStringLiteral("操作中途失败，全部改动已撤销。"));
    // Every write queued for the server has run and none failed before the COMMIT goes.
    Sql::deliverWrites();
    try {
        run(QStringLiteral("COMMIT"));
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::Disconnected)
            throw;
        // The answer to COMMIT never came: the server may have committed before the
        // connection dropped. It is asked on a new connection; only a commit it confirms
        // counts as done.
        m_done = true;
        bool committed = false;
        try {
            Sql::ensureConnected(true);
            committed = g_xid > 0 && Database::wasCommitted(g_xid);
        } catch (const DbError &) {
            throw DbError(QStringLiteral("数据库连接在保存的最后一步断开，无法确认本次操作是否已经保存。\n"
                                         "请在数据库服务器恢复后查看单据或资料，确认后再决定是否重新操作。"),
                          DbError::Kind::Disconnected);
        }
        if (!committed)
            throw;
        return;
    }
    m_done = true;
}

QString TransactionGuard::conflictText()
{
    return QStringLiteral("另一台电脑同时修改了相同的数据，本次操作重试后仍未完成，所有改动均已撤销，请稍后再试。\n\n");
}

bool TransactionGuard::active() { return g_depth > 0; }
int TransactionGuard::depth() { return g_depth; }
