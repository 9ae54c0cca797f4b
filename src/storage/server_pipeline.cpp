#include "storage/server_pipeline.h"
#include "storage/dialect.h"
#include "storage/server_statements.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

namespace ServerPipeline {

namespace {

// A statement waiting to be sent.
struct Queued
{
    QString statement;   // the program's statement
    QString prepare;     // its PREPARE, when the connection does not keep it yet
    QString execute;     // the EXECUTE with its values
    bool read;           // a read whose rows are wanted
};

// A command sent in the pipeline, in order: the PREPARE and the EXECUTE of a statement.
struct Sent
{
    const Queued *item;
    bool prepare;
};

std::vector<Queued> g_queue;
PGconn *g_conn = nullptr;     // the connection while a delivery runs

QSqlDatabase programConnection()
{
    return QSqlDatabase::database(QString::fromLatin1(QSqlDatabase::defaultConnection), false);
}

// The client library's connection under Qt's driver; nullptr when there is none.
PGconn *handleOf(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen())
        return nullptr;
    // Qt names the type by the client library's own struct name.
    const QVariant h = db.driver()->handle();
    if (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}

bool send(const QString &text)
{
    return PQsendQueryParams(g_conn, text.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
}

// The failure of a statement as Qt's driver reports it when the statement runs alone (the
// server's message with its SQLSTATE after it), so that the message for the user and the
// classification of the failure (conflict, duplicate, connection gone) are the same.
QSqlError errorOf(const PGresult *result)
{
    const char *message = result ? PQresultErrorMessage(result) : nullptr;
    if (!message || !*message)
        message = PQerrorMessage(g_conn);
    QString text = QString::fromUtf8(message);
    QString code;
    if (result) {
        const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        code = state ? QString::fromLatin1(state) : QString();
        text += QStringLiteral("(%1)").arg(code);
    }
    return QSqlError(QStringLiteral("QPSQL: ") + QCoreApplication::translate("QPSQLResult", "Unable to create query"),
                     text, QSqlError::StatementError, code);
}

// A value of a read's result as Qt's driver hands it over (numbers by their type, with the
// same conversion of the server's text; NULL as a null value), so that a caller reading it
// gets the very value it would get through the driver (types as the driver gives them to the
// columns a save reads: numbers, truth values, texts).
QVariant valueOf(const PGresult *r, int row, int column)
{
    const Oid type = PQftype(r, column);
    const bool isNull = PQgetisnull(r, row, column);
    const char *text = PQgetvalue(r, row, column);
    switch (type) {
    case 16:     // bool
        return isNull ? QVariant(QMetaType(QMetaType::Bool)) : QVariant(text[0] == 't');
    case 20:     // int8: the driver gives the unsigned type to a value without a sign
        if (isNull)
            return QVariant(QMetaType(QMetaType::LongLong));
        return text[0] == '-' ? QVariant(QByteArray(text).toLongLong()) : QVariant(QByteArray(text).toULongLong());
    case 21:     // int2
    case 23:     // int4
        return isNull ? QVariant(QMetaType(QMetaType::Int)) : QVariant(QByteArray(text).toInt());
    case 700:    // float4
    case 701:    // float8
    case 1700:   // numeric
        return isNull ? QVariant(QMetaType(QMetaType::Double)) : QVariant(QByteArray(text).toDouble());
    default:
        return isNull ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString::fromUtf8(text));
    }
}

// Runs the queue through Qt's driver, one statement at a time: when the connection cannot
// take a pipeline (busy reading a result).
Outcome runOneByOne(const QSqlDatabase &db, const std::vector<Queued> &queue)
{
    Outcome out;
    for (const Queued &q : queue) {
        if (!out.ok) {
            if (!q.prepare.isEmpty())
                ServerStatements::notPrepared(q.statement);
            continue;
        }
        QSqlQuery query(db);
        if (!q.prepare.isEmpty() && !query.exec(q.prepare)) {
            ServerStatements::notPrepared(q.statement);
            out = {false, query.lastError(), q.statement, {}};
            continue;
        }
        if (!query.exec(q.execute)) {
            out = {false, query.lastError(), q.statement, {}};
            continue;
        }
        if (q.read) {
            const int columns = query.record().count();
            while (query.next()) {
                QVariantList row;
                for (int i = 0; i < columns; ++i)
                    row.append(query.value(i));
                out.rows.append(row);
            }
        }
    }
    return out;
}

} // namespace

bool pending() { return !g_queue.empty(); }

bool queue(const QString &statement, const QVariantList &values, bool read)
{
    // A statement without values may hold several statements, which the pipeline's protocol
    // does not take; there are few of them.
    if (values.isEmpty() || !TransactionGuard::active() || Sql::connectionLost() || !Dialect::isServer())
        return false;
    const QSqlDatabase db = programConnection();
    if (!handleOf(db))
        return false;
    Queued q{statement, QString(), QString(), read};
    q.execute = ServerStatements::executeText(db, statement, values, &q.prepare);
    if (q.execute.isEmpty())
        return false;
    g_queue.push_back(std::move(q));
    return true;
}

Outcome deliver()
{
    Outcome out;
    if (g_queue.empty())
        return out;
    std::vector<Queued> queue;
    queue.swap(g_queue);
    const QSqlDatabase db = programConnection();
    g_conn = handleOf(db);
    // Only a connection idle inside its transaction takes the pipeline: not reading a
    // result, not failed (a failed transaction fails each statement as it runs).
    if (!g_conn || PQtransactionStatus(g_conn) != PQTRANS_INTRANS || PQisBusy(g_conn)
        || PQenterPipelineMode(g_conn) != 1) {
        g_conn = nullptr;
        return runOneByOne(db, queue);
    }
    std::vector<Sent> sent;
    sent.reserve(queue.size() * 2);
    size_t unsent = queue.size();   // the first statement not sent whole
    for (size_t i = 0; i < queue.size() && unsent == queue.size(); ++i) {
        const Queued &q = queue[i];
        if (!q.prepare.isEmpty()) {
            if (!send(q.prepare)) {
                ServerStatements::notPrepared(q.statement);
                unsent = i;
                break;
            }
            sent.push_back({&q, true});
        }
        if (!send(q.execute))
            unsent = i;
        else
            sent.push_back({&q, false});
    }
    for (size_t i = unsent + 1; i < queue.size(); ++i)
        if (!queue[i].prepare.isEmpty())
            ServerStatements::notPrepared(queue[i].statement);
    size_t answered = 0;
    if (PQpipelineSync(g_conn) == 1) {
        // Each command's result is followed by a null; the sync's result ends the queue.
        // Two nulls in a row, or a connection gone bad, mean no more answers will come.
        int nulls = 0;
        for (;;) {
            PGresult *r = PQgetResult(g_conn);
            if (!r) {
                if (PQstatus(g_conn) == CONNECTION_BAD || ++nulls > 1)
                    break;
                continue;
            }
            nulls = 0;
            const ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            if (answered < sent.size()) {
                const Sent &s = sent[answered++];
                if (s.item->read && !s.prepare && status == PGRES_TUPLES_OK && out.ok) {
                    for (int row = 0; row < PQntuples(r); ++row) {
                        QVariantList values;
                        for (int column = 0; column < PQnfields(r); ++column)
                            values.append(valueOf(r, row, column));
                        out.rows.append(values);
                    }
                }
                if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                    if (s.prepare)
                        ServerStatements::notPrepared(s.item->statement);
                    // The commands after a failed one are skipped by the server
                    // (PGRES_PIPELINE_ABORTED): the first failure is the action's.
                    if (out.ok && status != PGRES_PIPELINE_ABORTED)
                        out = {false, errorOf(r), s.item->statement, {}};
                }
            }
            PQclear(r);
        }
    }
    // Commands left without an answer never ran: the connection broke off.
    for (size_t i = answered; i < sent.size(); ++i)
        if (sent[i].prepare)
            ServerStatements::notPrepared(sent[i].item->statement);
    if (out.ok && answered < sent.size())
        out = {false, errorOf(nullptr), sent[answered].item->statement, {}};
    if (out.ok && unsent < queue.size())
        out = {false, errorOf(nullptr), queue[unsent].statement, {}};
    PQexitPipelineMode(g_conn);
    g_conn = nullptr;
    return out;
}

void drop()
{
    for (const Queued &q : g_queue)
        if (!q.prepare.isEmpty())
            ServerStatements::notPrepared(q.statement);
    g_queue.clear();
}

void forget()
{
    g_conn = nullptr;
    g_queue.clear();
}

} // namespace ServerPipeline
