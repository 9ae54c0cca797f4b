#pragma once
// One state of the books read on several connections at once, so that a long read can be
// shared among threads: a read transaction on the program's connection, which connections
// opened in other threads join, each then seeing exactly what the program's connection
// sees, whatever other workstations save meanwhile.
//
// On the server the program's transaction exports its snapshot and the others take it.
// On the file every read transaction begins while a connection of the shared read holds
// the write lock, so that no save can come between them; the lock is let go as soon as
// the last one has begun (joined()), and saves go on while the reads run. Inside a
// caller's transaction, whose changes no other connection sees, the program's connection
// reads alone (joinable() is false), as it does when the lock cannot be had.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class SharedRead
{
public:
    // Begins the read transaction on the program's connection (none inside a caller's
    // transaction, whose state it reads). Throws DbError when it cannot begin.
    SharedRead();
    ~SharedRead();            // ends the transaction, lets the lock go
    SharedRead(const SharedRead &) = delete;
    SharedRead &operator=(const SharedRead &) = delete;

    // Whether other connections can join.
    bool joinable() const { return m_joinable; }

    // In the calling thread: opens a connection named `name` to the same database and
    // begins on it a read transaction that sees the same state.
    // Throws DbError (the connection is then closed and removed). Remove it with leave()
    // in the same thread when done.
    QSqlDatabase join(const QString &name) const;
    static void leave(const QString &name);

    // Called once every connection that joins has joined (or failed to): lets saves go on.
    void joined();

private:
    QSqlDatabase m_source;    // the program's connection, as it was opened
    QString m_lockName;       // the file's connection holding the write lock
    QStringList m_begin;      // what a joining connection runs after its BEGIN
    bool m_open = false;
    bool m_joinable = false;
};
