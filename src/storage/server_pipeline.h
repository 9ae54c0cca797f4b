#pragma once
// A save's writes sent to the database server several at a time.
//
// Even with every statement kept prepared (server_statements.h), a save on the server waited
// for one answer per statement: a 99-line bill runs 300–800 of them, and each answer waits
// for the server process to run and for the program to be scheduled again. Most of them are
// writes whose answer the save does not look at (a line inserted, a stock row changed by its
// key, a ledger row): Sql::write() hands those here, and inside a transaction on the server
// they are queued and then sent together, one after the other without waiting, in the
// client library's pipeline, with their answers collected in the same round trip. The queue
// is delivered when something needs the connection:
// - before any other statement runs on it (a read, whose answer is needed now: Sql::exec and
//   Database::connection() deliver the queue first), and before the COMMIT;
// - the queued statements run in order, and every answer is checked. The first that failed
//   is the action's failure, reported with the same text as when it runs alone; the server
//   skips the rest of the queue after it and the transaction rolls back as for any failed
//   action, so nothing of the action is written;
// - before a ROLLBACK the queue is dropped unsent (Sql::dropWrites).
// A short read in the middle of a save (the stock row a line's cost is worked out from)
// would cost a delivery and then a round trip of its own; Sql::rows() queues it last and
// takes its rows from the same delivery. Its values are converted from the server's text as
// Qt's driver converts them.
//
// Qt's PostgreSQL driver cannot do this: given several statements at once it reports only
// the first one's result and drops the later ones' errors. It lends the client library's
// connection (QSqlDriver::handle()). The connection is in pipeline mode only inside
// deliver(), never between two calls of the program: the driver reads from the connection
// whenever one of its query objects goes away (to drop a result still coming), and would
// wait there for answers that only a sync brings. A write runs at once, as before, outside
// a transaction (there is nothing to wait for but its own answer), on the file, and when
// the connection was found gone; when the connection is busy reading a result at delivery,
// the queue runs statement by statement through the driver.
//
// The statements are the kept ones (the PREPARE of one not yet kept goes into the pipeline
// before its EXECUTE and is forgotten again when the server did not run it), with the
// values written into the EXECUTE exactly as a statement run alone writes them.
#include <QSqlError>
#include <QString>
#include <QVariantList>

namespace ServerPipeline {

// Queues `statement` with `values` on the program's server connection; false when it must
// run at once instead (see above). `read`: a read whose rows deliver() hands back, queued
// last, right before the delivery (Sql::rows).
bool queue(const QString &statement, const QVariantList &values, bool read = false);

// Writes queued and not yet delivered.
bool pending();

// The outcome of delivering the queue: ok, or the first failure with its statement.
struct Outcome
{
    bool ok = true;
    QSqlError error;      // as Qt's driver reports the same failure
    QString statement;    // the program's statement that failed
    QList<QVariantList> rows;   // the rows of the read queued last, when it ran
};

// Delivers the queued writes and checks their answers; the connection leaves the pipeline.
Outcome deliver();

// Drops the queue unsent (before a rollback).
void drop();

// Called when the program's connection is opened or closed: nothing queued on it is
// delivered any more.
void forget();

} // namespace ServerPipeline
