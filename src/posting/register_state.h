#pragma once
// Switches a register row between in use ("启用") and stopped ("停用").
#include <QString>

class RegisterState
{
public:
    // Throws DbError for a table without theState or a state other than the two.
    static void myState(const QString &table, const QString &state, qint64 id);
};
