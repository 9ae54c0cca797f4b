#include "storage/server_pipeline.h"
#include "storage/dialect.h"
#include "storage/server_statements.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <vector>

namespace ServerPipeline {

namespace {

struct Sent
{
    QString statement;   // the program's statement
    bool prepare;        // the PREPARE sent before its first EXECUTE
};

PGconn *g_conn = nullptr;     // the connection in pipeline mode; nullptr: none
std::vector<Sent> g_sent;     // in the order sent
Outcome g_unsent;             // a statement the client library could not send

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

void noteUnsent(const QString &statement)
{
    if (g_unsent.ok)
        g_unsent = {false, errorOf(nullptr), statement};
}

} // namespace

bool pending() { return g_conn != nullptr; }

bool queue(const QString &statement, const QVariantList &values)
{
    // A statement without values may hold several statements, which the pipeline's protocol
    // does not take; there are few of them.
    if (values.isEmpty() || !TransactionGuard::active() || Sql::connectionLost() || !Dialect::isServer())
        return false;
    const QSqlDatabase db = programConnection();
    const bool entering = g_conn == nullptr;
    if (entering) {
        PGconn *conn = handleOf(db);
        // Only a connection idle inside its transaction: not reading a result, not failed.
        if (!conn || PQtransactionStatus(conn) != PQTRANS_INTRANS || PQenterPipelineMode(conn) != 1)
            return false;
        g_conn = conn;
    }
    if (!g_unsent.ok)
        return true;   // the action fails with that statement; the server would skip this one
    QString prepare;
    const QString execute = ServerStatements::executeText(db, statement, values, &prepare);
    if (execute.isEmpty()) {
        if (entering) {
            PQexitPipelineMode(g_conn);
            g_conn = nullptr;
        }
        return false;
    }
    if (!prepare.isEmpty()) {
        if (!send(prepare)) {
            ServerStatements::notPrepared(statement);
            noteUnsent(statement);
            return true;
        }
        g_sent.push_back({statement, true});
    }
    if (!send(execute))
        noteUnsent(statement);
    else
        g_sent.push_back({statement, false});
    return true;
}

Outcome deliver()
{
    Outcome out;
    if (!g_conn)
        return out;
    std::vector<Sent> sent;
    sent.swap(g_sent);
    const Outcome unsent = g_unsent;
    g_unsent = Outcome();
    size_t answered = 0;
    if (PQpipelineSync(g_conn) == 1) {
        // Each statement's result is followed by a null; the sync's result ends the queue.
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
                if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                    if (s.prepare)
                        ServerStatements::notPrepared(s.statement);
                    // The statements after a failed one are skipped by the server
                    // (PGRES_PIPELINE_ABORTED): the first failure is the action's.
                    if (out.ok && status != PGRES_PIPELINE_ABORTED)
                        out = {false, errorOf(r), s.statement};
                }
            }
            PQclear(r);
        }
    }
    // Statements left without an answer never ran (the connection broke off).
    for (size_t i = answered; i < sent.size(); ++i) {
        if (sent[i].prepare)
            ServerStatements::notPrepared(sent[i].statement);
        if (out.ok)
            out = {false, errorOf(nullptr), sent[i].statement};
    }
    if (out.ok && !unsent.ok)
        out = unsent;
    PQexitPipelineMode(g_conn);
    g_conn = nullptr;
    return out;
}

void forget()
{
    g_conn = nullptr;
    g_sent.clear();
    g_unsent = Outcome();
}

} // namespace ServerPipeline
