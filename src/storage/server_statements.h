#pragma once
// How statements with values reach the database server.
//
// Qt's PostgreSQL driver runs a statement with bound values as three round trips to the
// server: PREPARE, EXECUTE and, when the query object goes, DEALLOCATE. A 99-line save runs
// several hundred statements, so most of its time went in waiting for those answers. Here
// each distinct statement text is prepared once per connection, under a name of our own,
// and every later run is a single EXECUTE with the values written as literals by the
// driver itself (exactly as the driver writes them into its own EXECUTE).
//
// What keeping statements prepared has to watch for:
// - A prepared statement belongs to one server session. A new connection (reconnect after
//   the server restarted, another database opened) starts with none: forget() is called
//   whenever the program's connection is opened or closed.
// - It outlives the transaction it was made in, even one rolled back, so the cache stays
//   true after a failed save. A PREPARE that fails (inside a transaction already failed)
//   leaves nothing behind and is not recorded.
// - The cache must not grow without bound: a few statements carry their own text per call.
//   Past Capacity, the oldest half is deallocated.
// - A plan kept for every run may be a worse plan for some values (a date range of a day
//   or of five years). The connection asks the server to plan each run for its values
//   (plan_cache_mode), as it did when every statement was prepared afresh: what is saved
//   is the round trips, not the planning.
//   A write transaction (a save) gives the choice back to the server for its own length
//   (inWriteTransaction(), run with its write lock): its statements are inserts and reads
//   and changes of rows by their keys, which one plan serves for every value, and planning
//   each of a save's several hundred statements afresh took about half the server's time.
//   The server plans the first five runs of a statement for their values and then keeps
//   a generic plan only when it costs no more.
// - Table definitions changing under a kept statement (an upgrade, a restore) make the
//   server refuse it with "cached plan must not change result type": such a statement is
//   prepared again and run once more when no transaction is open (inside one, the failure
//   ends the transaction and the action fails as any other).
// - Inside a save, the writes are queued and sent several to a round trip
//   (server_pipeline.h): executeText() gives their EXECUTE, and the PREPARE of one not yet
//   kept, which goes out in the same round trip before it.
// - The query object the caller gets back is a fresh one each time, so a caller that still
//   reads an earlier result of the same statement keeps its rows.
#include <QString>
#include <QVariantList>

class QSqlDatabase;
class QSqlQuery;

namespace ServerStatements {

constexpr int Capacity = 400;

// Runs `statement` with `values` on `db` (a server connection) through the cache. `query`
// is a new query object on `db`; returns false with query.lastError() set on failure.
bool exec(QSqlQuery &query, const QString &statement, const QVariantList &values);

// For a statement sent without waiting for its answer (server_pipeline.h): the EXECUTE that
// runs it with `values`. When the connection does not keep it yet, *prepare receives the
// PREPARE to send before it, and the statement counts as kept from now on; notPrepared()
// takes that back when the server did not run the PREPARE. Empty when the statement would
// first need room in a full cache: it is then run through exec().
QString executeText(const QSqlDatabase &db, const QString &statement, const QVariantList &values, QString *prepare);
void notPrepared(const QString &statement);

// The statement text a query run by exec() was given (its lastQuery() is the EXECUTE);
// any other query's own text.
QString statementOf(const QSqlQuery &query);

// The statement with every "?" placeholder (outside quoted texts, quoted names and
// comments) replaced by its value written as a literal by the connection's driver. For
// statements that cannot be prepared (a cursor's declaration).
QString withValues(const QSqlDatabase &db, const QString &statement, const QVariantList &values);

// The statement with its "?" placeholders numbered $1, $2, ... as the server writes them.
QString numbered(const QString &statement);

// Called when the program's connection is opened or closed: its prepared statements are gone.
void forget();

// Settings a new server connection gets for the cache (one plan per run's values).
void setUp(QSqlDatabase &db);

// What a write transaction's first statement adds to its columns to let the server keep
// plans for the length of the transaction: ", set_config(...)", or nothing when the
// server has no such setting (before version 12).
QString inWriteTransaction();

} // namespace ServerStatements
