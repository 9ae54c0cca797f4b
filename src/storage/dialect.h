#pragma once
// Everything that differs between the two database engines the program runs on: the
// embedded file (SQLite) and a database server shared by several workstations
// (PostgreSQL). Windows and services never ask which engine is in use; the few statement
// pieces and error meanings that differ are decided here, from the driver of the open
// connection.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class QSqlDatabase;
class QSqlError;

namespace Dialect {

// True when the program's connection goes to the database server.
bool isServer();
bool isServer(const QSqlDatabase &db);

// Column types of the schema. Texts compare without regard to ASCII case on both engines
// (equality, LIKE and ORDER BY); money holds four decimals.
QString idColumn();              // the integer key, numbered by the database
QString textType();
QString realType();              // prices, quantities, balances
// A real column without a default, NULL until set: a price that may be left unset.
QString optionalRealType();
QString moneyType();
QString integerType();

// The key under which both engines hold texts equal: ASCII letters folded to capitals,
// every other character as it is (full-width "Ａ" and "ａ" stay apart, as the database
// keeps them). For maps in memory that must group as the database does.
QString textKey(const QString &text);

// Statements a new server database needs before the tables (the case-blind text type and
// the functions the statements use that the server lacks).
QStringList serverPrelude();

// How long a save waits for another workstation's write lock before it gives up.
constexpr int LockWaitMilliseconds = 5000;

// Starts a write transaction. On the file it takes the write lock at once, so two saves
// never interleave.
QString beginWrite();
// Starts a write transaction holding the write lock (beginWrite() and writeLock()). When
// another connection holds the lock it waits for it at most LockWaitMilliseconds, telling
// `waiting` (when set) as the wait starts (true) and ends (false). Throws DbError of
// Kind::Busy when the wait runs out, naming the workstation that holds the lock and what
// it does where the engine can tell, and of Kind::Disconnected when the server connection
// is found gone; the transaction is then not open. Returns the transaction's number on the
// server (0 on the file), by which a commit whose answer never came is looked up.
qint64 beginWriteTransaction(const std::function<void(bool)> &waiting);
// The name a workstation's connections carry on the server ("helan_jxc:user@computer"),
// and the same name while it restores or empties the books (`activity` "restore" or
// "reset"; empty: back to the plain name). Does nothing on the file.
QString connectionName();
void announce(const QString &activity);
// The other workstations connected to the open server database now, as "user@computer";
// empty on the file.
QStringList otherWorkstations();
// Run right after beginWrite() when not empty: on the server, the same one-writer-at-a-time
// lock, held until the transaction ends, so that the saves of several workstations follow
// one another as on the file (no deadlock between two saves touching the same goods in a
// different order, no cost computed from a stock another save is changing). Reading is
// never blocked. Its second column, when there is one, is the transaction's number, by
// which a commit whose answer never came is looked up (Database::wasCommitted). It also
// lets the server keep plans for the transaction (ServerStatements::inWriteTransaction).
QString writeLock();
// The same lock taken by the connection outside any transaction and held until released:
// while a restore replaces the server database, the saves of every workstation wait for
// it instead of meeting half-replaced tables. Empty on the file.
QString holdWriteLock();
QString releaseWriteLock();

// Run right after BEGIN of a transaction that only reads, when not empty: on the server,
// one snapshot of the data for every statement of the transaction, as the file's read
// transaction already is.
QString readSnapshot();

// A read transaction's snapshot shared with other connections (shared_read.h), on the
// server: the statement that exports it (its one value names it) and the one that makes
// another read transaction, right after its BEGIN and readSnapshot(), take it. Empty on
// the file, whose read transactions share a state by beginning under the write lock.
QString exportSnapshot();
QString importSnapshot(const QString &name);


// The planner's statistics, kept the way each engine recommends. analyze(): the statements
// that bring the statistics of `tables` (every table when empty) up to date after many of
// their rows were written at once (an import, a restore, a reset); on the file a sampled
// ANALYZE (an analysis limit), so that it takes moments on any size of books.
// beforeClose(): the statements run before the program's connection closes: on the file
// SQLite's PRAGMA optimize under the same limit, which analyzes the tables whose
// statistics the connection's queries found missing or outgrown; none on the server, whose
// autovacuum keeps them.
QStringList analyze(const QStringList &tables = {});
QStringList beforeClose();

// True when the engine can check the database file itself (checkFile): the program keeps
// a file, not a database on a server, which looks after its own storage.
bool fileCheckSupported();

// The engine's own check of the database file on the connection `db` (the structure of
// every page, record and free list, and the foreign keys): each fault found, as (check,
// finding). Throws DbError when the check cannot run. A file on a local disk (in
// write-ahead mode) is read through a memory mapping of the connection, which costs this
// walk through every page about half the processor time of copying each page in.
void checkFile(const QSqlDatabase &db, QList<std::pair<QString, QString>> *faults);

QString limit1();                // " LIMIT 1"
// Appended to a subquery the planner must run as it is written rather than merge into the
// statement around it: an ORDER BY outside then sorts the subquery's few rows, where it
// would otherwise read the whole table in that order through an index.
QString asWritten();
// `condition` (always true for the rows it is put on) as a condition the planner takes to
// hold for few rows: a list that walks a table by its key and stops after its first
// screen is then planned as such. On the file SQLite otherwise expects the walk to read
// the whole table and, before the first row, builds a Bloom filter of every row of the
// table joined to it (every bill header of every year for a year's lines); the server
// plans a list's cursor for its first rows by itself.
QString fewRows(const QString &condition);
// An aggregate joining the texts `expression` of a group with `separator` (a quoted SQL
// literal).
QString groupConcat(const QString &expression, const QString &separator);
// Appended to a read whose values the transaction writes back: on the server it locks
// the rows read until the transaction ends (the file's write lock already does).
QString forUpdate();

// Serialises drawing the next number of a counter (a bill table's day sequence, the
// goods codes) until the transaction ends, so that two workstations never draw the same
// number. The file's write lock already does this; on the server it is a transaction lock.
void lockCounter(const QString &name);

// The tables of the open database, lower case.
QStringList tableNames(const QSqlDatabase &db, QSqlError *error);
// The indexes of the open database, lower case.
QStringList indexNames(const QSqlDatabase &db, QSqlError *error);
// The columns of one table, lower case.
QStringList columnNames(const QSqlDatabase &db, const QString &table, QSqlError *error);
// The columns of every table, in their order, keyed by table; all lower case. One query,
// so that opening a database does not ask the server once per table.
QHash<QString, QStringList> tableColumns(const QSqlDatabase &db, QSqlError *error);

// The spelling of a name the server returned folded to lower case, as the statement
// writes it (an alias after AS first, else the first word of that name); the name itself
// when the statement does not hold it.
QString spelledName(const QString &name, const QString &statement);

// Error meanings the program reacts to.
bool isUniqueViolation(const QSqlError &e);
// The server ended the transaction because another one touched the same rows (a deadlock
// or a serialization failure): running the same action again normally succeeds.
bool isConflict(const QSqlError &e);
// The connection `db` to the server is gone (the server restarted or shut down, the
// network dropped): the statement that failed with `e` never ran, or ran in a transaction
// the server rolls back. An error without a server code is checked by asking the server.
bool isConnectionLost(const QSqlError &e, const QSqlDatabase &db);

} // namespace Dialect
