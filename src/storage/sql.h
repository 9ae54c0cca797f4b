#pragma once
// Runs statements on the program's one connection with bound values.
// Every value goes in as a parameter ("?"), never pasted into the text.
#include <QSqlQuery>

class QSqlError;
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace Sql {

// Prepares, binds in order and executes; throws DbError on any failure.
QSqlQuery exec(const QString &statement, const QVariantList &values = {});

// Runs a data change whose result the caller does not read: no rows, no count of rows
// changed. Inside a transaction on the server it is queued and sent later together with the
// next ones in one round trip (server_pipeline.h); a failure is then thrown by the next
// statement that runs on the connection or by the commit, with the text it would have had
// here. Elsewhere it runs at once, as exec().
void write(const QString &statement, const QVariantList &values = {});
// Sends the writes still queued and checks their answers; throws DbError for the first that
// failed. Called before anything else runs on the connection.
void deliverWrites();
// Drops the queued writes unsent, before a rollback. Never throws.
void dropWrites();

// Called after every statement exec() or write() has run, with its values. Only tools that measure
// the program set one (the benchmarks record a save's writes with it); empty: none.
using Observer = std::function<void(const QString &statement, const QVariantList &values)>;
void setObserver(Observer observer);

// The connection to the server. When a statement finds it gone (the server restarted, the
// network dropped), the action fails with a DbError of kind Disconnected and the
// connection is opened again before the next statement outside a transaction; a read
// that finds it gone outside a transaction is run again at once on the new connection.
// True after a statement found the connection gone, until it is open again.
bool connectionLost();
// Notes the error of a statement run on the program's connection: true when it means the
// connection is gone.
bool noteConnectionLost(const QSqlError &e);
// Opens the connection again when it was found gone; throws DbError (Disconnected) when the
// server cannot be reached. Does nothing inside a transaction (its statements must not go on
// on a new connection) unless `afterTransaction`: the transaction is over, its COMMIT unanswered.
void ensureConnected(bool afterTransaction = false);
// The failure of an action whose connection dropped.
QString disconnectedText();

// Drops the statements kept prepared on the file's connection (see sql.cpp); called
// before the connection closes.
void forgetKeptStatements();

// Runs `statement`, whose "%1" stands for a list of "?" marks, with `values` followed by the
// keys, a few hundred keys at a time, and hands every row to `row`: the rows of many goods
// in one round trip instead of one statement each.
void forKeys(const QString &statement, const QVariantList &values, const QList<qint64> &keys,
             const std::function<void(const QSqlQuery &row)> &row);

// Every row of a short read (a few rows by their keys) as lists of values. Inside a save on
// the server it goes out with the writes queued before it, in the same round trip.
QList<QVariantList> rows(const QString &statement, const QVariantList &values = {});

// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QString &statement, const QVariantList &values = {});

// True when the statement returns at least one row.
bool exists(const QString &statement, const QVariantList &values = {});

// The name of a result column as the statement spells it. The server hands back names
// that were not quoted in lower case; the program keys rows and captions by the spelling.
QString fieldName(const QSqlQuery &query, int column);
// The same for a column `name` of the result of `statement`.
QString fieldName(const QString &statement, const QString &name);

// Rounds a money value to the four decimals the MONEY columns hold.
double money(double value);
// Rounds money to cents, halves away from zero, from the four decimals the books keep
// (9.025 → 9.03, -9.025 → -9.03): what a till takes in.
double cents(double value);

// Dialect helpers, so statements stay portable between SQLite and PostgreSQL.
QString limit1();                       // " LIMIT 1"
QString beginImmediate();               // start a write transaction

} // namespace Sql
