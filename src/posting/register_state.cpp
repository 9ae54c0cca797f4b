/*
 * Sets one register row's in-use or stopped state. The table is first checked against a fixed list
 * and the state against its two allowed values. If either check fails, DbError is thrown before
 * any statement runs.
 */
#include "posting/register_state.h"
#include "storage/db_error.h"
#include "storage/sql.h"

#include <QStringList>

void RegisterState::myState(const QString &table, const QString &state, qint64 id)
{
    // Table names cannot be bound, so only the registers that have theState are accepted.
    static const QStringList registers = {"SUser", "SShop", "SType", "SWare",
                                          "SAccount", "SStaff", "SUnits"};
    const int i = registers.indexOf(table);
    if (i < 0)
        throw DbError(QStringLiteral("“%1”没有启用/停用状态。").arg(table));
    if (state != QStringLiteral("启用") && state != QStringLiteral("停用"))
        throw DbError(QStringLiteral("状态“%1”无效，只能是“启用”或“停用”。").arg(state));
    // The table name is taken from the list, not from the argument, so only those seven names can
    // reach the statement text.
    Sql::exec(QStringLiteral("UPDATE %1 SET theState = ? WHERE ID = ?").arg(registers.at(i)),
              {state, id});
}
