#pragma once
// The rows of a list statement, a batch at a time, so that a window shows its first screen
// without waiting for the whole result.
//
// On the file the statement steps on the program's connection and stops where the reader
// stops, as SQLite does by itself. On the server a result read that way would be cut off by
// the next statement on the connection (the detail grids, the count, a save), and a plain
// query makes the server produce and send every row before the first arrives. There the
// list is a cursor in a read-only transaction on a connection of its own, taken from a
// small pool of such connections: the server plans it for its first rows and hands them
// over in batches (growing as the user scrolls further, so reading to the end stays a
// few hundred round trips).
// Inside a transaction on the program's connection a list is read there, whole on the
// server, as it must see what that transaction wrote.
//
// The cursor is planned for its first rows, and compiling it to machine code (the server's
// JIT) is turned off on these connections: both serve the first screen. When the rest of
// the list is asked for at once (scrolled to the end, exported, sorted in memory) and
// fewer than 16,384 rows were read, the cursor is declared again, planned for the whole
// result, and the rows already read are read again: kept only when they come back the
// same (a plan of its own may put rows of equal order keys in another order), otherwise
// the list goes on with its first plan.
//
// A cursor's transaction keeps the tables it reads from being replaced. So that a list
// left open on a screen does not hold them, the transaction ends after a while without
// reading (IdleMs); the next batch declares the cursor again and skips the rows already
// read. suspendAll() ends them at once (before a restore replaces the tables).
//
// A connection that drops while a list is read ends the list: fetch() throws a DbError
// of kind Disconnected, and the next list takes a new connection.
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class ListCursor
{
public:
    // Runs the statement with its values; throws DbError when it cannot run.
    ListCursor(const QString &statement, const QVariantList &values);
    // Reads the rows of a query already run (a window's own query).
    explicit ListCursor(QSqlQuery &&query);
    ~ListCursor();
    ListCursor(const ListCursor &) = delete;
    ListCursor &operator=(const ListCursor &) = delete;

    // The result's column names as the statement spells them.
    const QStringList &fields() const { return m_fields; }
    // Up to `rows` further rows; fewer only at the end, after which atEnd() is true.
    // Throws DbError when the rows cannot be read.
    QList<QVariantList> fetch(int rows);
    // Every row left (the user asked for the end of the list). On the server the cursor is
    // declared again for the whole result (see above).
    QList<QVariantList> fetchRest();
    bool atEnd() const { return m_atEnd; }

    // Ends the transaction of every cursor reading on the server now; each goes on where
    // it stopped at its next fetch(). Closes the pooled connections.
    static void suspendAll();

    static constexpr int IdleMs = 20000;

private:
    struct Server;
    QStringList m_fields;
    bool m_atEnd = false;
    QSqlQuery m_query;                  // on the file or over a query already run
    std::unique_ptr<Server> m_server;   // a cursor on the server
};
