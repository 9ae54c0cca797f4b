#include "storage/transaction_guard.h"
#include "storage/db_error.h"
#include "storage/dialect.h"
#include "storage/sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
int g_depth = 0;
bool g_rollbackOnly = false;

void run(const QString &statement)
{
    QSqlQuery q(QSqlDatabase::database());
    if (!q.exec(statement))
        throw DbError(QStringLiteral("数据库事务失败：%1").arg(statement));
}
} // namespace

TransactionGuard::TransactionGuard()
{
    if (g_depth == 0) {
        run(Sql::beginImmediate());
        const QString lock = Dialect::writeLock();
        if (!lock.isEmpty()) {
            try {
                run(lock);
            } catch (const DbError &) {
                QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("ROLLBACK"));
                throw;
            }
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
    QSqlQuery q(QSqlDatabase::database());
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
    run(QStringLiteral("COMMIT"));
    m_done = true;
}

QString TransactionGuard::conflictText()
{
    return QStringLiteral("另一台电脑同时修改了相同的数据，本次操作重试后仍未完成，所有改动均已撤销，请稍后再试。\n\n");
}

bool TransactionGuard::active() { return g_depth > 0; }
int TransactionGuard::depth() { return g_depth; }
