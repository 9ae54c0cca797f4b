#include "storage/sql.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/db_messages.h"
#include "storage/transaction_guard.h"
#include "storage/dialect.h"
#include "storage/schema.h"
#include "storage/server_pipeline.h"
#include "storage/server_statements.h"

#include <QHash>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <cmath>

namespace Sql {

namespace {
Observer g_observer;
bool g_lost = false;

bool isRead(const QString &statement)
{
    const QString verb = statement.trimmed().section(QLatin1Char(' '), 0, 0);
    return verb.compare(QLatin1String("select"), Qt::CaseInsensitive) == 0;
}

// Statements kept prepared on the file's connection, by their text. Preparing costs more
// than running a short statement, and a save runs the same few statements for every line,
// so each is prepared once and then only bound and run. Kept are the statements whose
// result nobody reads after they return: data changes (INSERT, UPDATE, DELETE without
// RETURNING) and the one-row reads of scalar() and exists(), which are reset before they
// return so that no read stays open. A query handed back to a caller who reads its rows
// is never kept, since a second run would pull them from under the reader; so the reads
// are kept apart from the changes, which exec() hands back.
struct Kept
{
    const QSqlDriver *driver = nullptr;   // the connection the statements were prepared on
    QHash<QString, QSqlQuery> changes;
    QHash<QString, QSqlQuery> reads;
};

Kept &kept()
{
    static Kept k;
    return k;
}

bool isDataChange(const QString &statement)
{
    const QStringView s = QStringView(statement).trimmed();
    const auto starts = [&](QLatin1StringView verb) { return s.startsWith(verb, Qt::CaseInsensitive); };
    if (!starts(QLatin1StringView("insert")) && !starts(QLatin1StringView("update"))
        && !starts(QLatin1StringView("delete")))
        return false;
    return !s.contains(QLatin1StringView("returning"), Qt::CaseInsensitive);
}

// The kept query of the statement on the file (from `changes` or `reads`), prepared on
// first use when `keep` allows; nullptr on the server (it keeps its statements itself),
// for a statement not to be kept, or when the statement does not prepare.
QSqlQuery *keptQuery(QHash<QString, QSqlQuery> Kept::*set, const QString &statement, bool (*keep)(const QString &))
{
    if (Dialect::isServer())
        return nullptr;
    Kept &k = kept();
    const QSqlDatabase db = Database::connection();
    if (k.driver != db.driver()) {
        k = Kept();
        k.driver = db.driver();
    }
    QHash<QString, QSqlQuery> &queries = k.*set;
    auto found = queries.find(statement);
    if (found != queries.end())
        return &found.value();
    if (keep && !keep(statement))
        return nullptr;
    // The program has a bounded set of statement texts; the memory is emptied should
    // lists of values of every length ever fill it.
    if (queries.size() >= 500)
        queries.clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(statement))
        return nullptr;
    return &queries.insert(statement, q).value();
}

// Binds the values in order (replacing those of the last run) and runs the query.
bool run(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    return q.exec();
}

[[noreturn]] void fail(const QSqlError &e, const QString &statement)
{
    const DbError::Kind kind = Dialect::isConflict(e)          ? DbError::Kind::Conflict
                               : Dialect::isUniqueViolation(e) ? DbError::Kind::Unique
                               : DbMessages::classify(e) == DbMessages::Fault::LockTimeout ? DbError::Kind::Busy
                                                               : DbError::Kind::Other;
    throw DbError(DbMessages::forError(e, statement), kind);
}

// Runs a one-row read through its kept query and hands the first row's first column to
// `read` (invalid when there is no row); the query is reset before this returns.
template <typename Read>
auto readOnce(const QString &statement, const QVariantList &values, Read read)
{
    QSqlQuery *q = keptQuery(&Kept::reads, statement, nullptr);
    if (!q) {
        QSqlQuery fresh = exec(statement, values);
        const bool row = fresh.next();
        return read(row ? fresh.value(0) : QVariant(), row);
    }
    if (!run(*q, values)) {
        const QSqlError e = q->lastError();
        q->finish();
        fail(e, statement);
    }
    if (g_observer)
        g_observer(statement, values);
    const bool row = q->next();
    const QVariant v = row ? q->value(0) : QVariant();
    q->finish();
    return read(v, row);
}
} // namespace

bool connectionLost() { return g_lost; }

bool noteConnectionLost(const QSqlError &e)
{
    if (Dialect::isConnectionLost(e, QSqlDatabase::database(QString::fromLatin1(QSqlDatabase::defaultConnection), false)))
        g_lost = true;
    return g_lost;
}

QString disconnectedText() { return DbMessages::text(DbMessages::Fault::Gone); }

void ensureConnected(bool afterTransaction)
{
    if (!g_lost || (TransactionGuard::active() && !afterTransaction))
        return;
    QString reason;
    if (!Database::reconnectServer(&reason))
        throw DbError(QStringLiteral("数据库连接已断开，重新连接数据库服务器失败：%1\n"
                                     "请检查网络和数据库服务器，然后重新操作。").arg(reason),
                      DbError::Kind::Disconnected);
    g_lost = false;
}

void forgetKeptStatements() { kept() = Kept(); }

void setObserver(Observer observer) { g_observer = std::move(observer); }

namespace {
// Delivers the queue; throws for its first failure as exec() throws for a statement.
ServerPipeline::Outcome deliverChecked()
{
    const ServerPipeline::Outcome o = ServerPipeline::deliver();
    if (o.ok)
        return o;
    if (noteConnectionLost(o.error)) {
        DbMessages::log(QStringLiteral("%1 %2\n  statement: %3").arg(o.error.driverText(), o.error.databaseText(), o.statement));
        throw DbError(disconnectedText(), DbError::Kind::Disconnected);
    }
    fail(o.error, o.statement);
}
} // namespace

void deliverWrites()
{
    if (ServerPipeline::pending())
        deliverChecked();
}

QList<QVariantList> rows(const QString &statement, const QVariantList &values)
{
    if (ServerPipeline::pending() && ServerPipeline::queue(statement, values, true)) {
        const QList<QVariantList> out = deliverChecked().rows;
        if (g_observer)
            g_observer(statement, values);
        return out;
    }
    QList<QVariantList> out;
    QSqlQuery q = exec(statement, values);
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row.append(q.value(i));
        out.append(row);
    }
    return out;
}

void dropWrites() { ServerPipeline::drop(); }

void write(const QString &statement, const QVariantList &values)
{
    if (ServerPipeline::queue(statement, values)) {
        if (g_observer)
            g_observer(statement, values);
        return;
    }
    exec(statement, values);
}

QSqlQuery exec(const QString &statement, const QVariantList &values)
{
    deliverWrites();
    ensureConnected();
    if (QSqlQuery *kq = keptQuery(&Kept::changes, statement, isDataChange)) {
        if (!run(*kq, values))
            fail(kq->lastError(), statement);
        if (g_observer)
            g_observer(statement, values);
        return *kq;
    }
    QSqlQuery q(Database::connection());
    // A forward-only query on the server streams its rows one by one and is cut off by the
    // next statement on the connection; the program reads one query while running others,
    // so there it takes the whole result at once.
    q.setForwardOnly(!Dialect::isServer());
    // The server prepares only queries and data changes, not table definitions: a
    // statement without values runs as it stands. One with values runs through the
    // connection's kept statements (server_statements.h: one round trip instead of three).
    bool done;
    if (values.isEmpty() && Dialect::isServer()) {
        done = q.exec(statement);
    } else if (Dialect::isServer()) {
        done = ServerStatements::exec(q, statement, values);
    } else {
        if (!q.prepare(statement))
            throw DbError(DbMessages::forError(q.lastError(), statement));
        for (const QVariant &v : values)
            q.addBindValue(v);
        done = q.exec();
    }
    if (!done && noteConnectionLost(q.lastError())) {
        DbMessages::log(QStringLiteral("%1 %2\n  statement: %3").arg(q.lastError().driverText(), q.lastError().databaseText(), statement));
        // A read outside a transaction changes nothing: it runs again on a new connection.
        static bool again = false;
        if (!again && !TransactionGuard::active() && isRead(statement)) {
            ensureConnected();
            again = true;
            struct Reset { ~Reset() { again = false; } } reset;
            return exec(statement, values);
        }
        throw DbError(disconnectedText(), DbError::Kind::Disconnected);
    }
    if (!done)
        fail(q.lastError(), statement);
    if (g_observer)
        g_observer(statement, values);
    return q;
}

void forKeys(const QString &statement, const QVariantList &values, const QList<qint64> &keys,
             const std::function<void(const QSqlQuery &row)> &row)
{
    constexpr int chunk = 200;
    for (int from = 0; from < keys.size(); from += chunk) {
        const QList<qint64> part = keys.mid(from, chunk);
        QVariantList all = values;
        for (qint64 key : part)
            all.append(key);
        QSqlQuery q = exec(statement.arg(QStringLiteral("?,").repeated(int(part.size()) - 1) + QLatin1Char('?')), all);
        while (q.next())
            row(q);
    }
}

QVariant scalar(const QString &statement, const QVariantList &values)
{
    return readOnce(statement, values, [](const QVariant &v, bool) { return v; });
}

bool exists(const QString &statement, const QVariantList &values)
{
    return readOnce(statement, values, [](const QVariant &, bool row) { return row; });
}

namespace {
// The schema's column names by their lower-case form ("select *" names no column).
const QHash<QString, QString> &schemaSpelling()
{
    static const QHash<QString, QString> spelling = [] {
        QHash<QString, QString> h;
        for (const Schema::TableDef &t : Schema::tables())
            for (const QString &c : t.columns)
                if (!h.contains(c.toLower()))
                    h.insert(c.toLower(), c);
        return h;
    }();
    return spelling;
}
} // namespace

QString fieldName(const QSqlQuery &query, int column)
{
    const QString name = query.record().fieldName(column);
    if (!Dialect::isServer())
        return name;
    return fieldName(ServerStatements::statementOf(query), name);
}

QString fieldName(const QString &statement, const QString &name)
{
    if (!Dialect::isServer())
        return name;
    // Finding the spelling searches the statement's text; callers ask for every column of
    // every row, so each statement's answers are kept (the program has a bounded set of
    // statement texts; the memory is emptied should it ever grow large).
    static QHash<QString, QString> known;
    const QString key = statement + QChar(0) + name;
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return found.value();
    const QString spelled = Dialect::spelledName(name, statement);
    if (known.size() > 10000)
        known.clear();
    return known.insert(key, spelled == name ? schemaSpelling().value(name, name) : spelled).value();
}

double money(double value)
{
    const double r = std::round(value * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r; // no negative zero in the books
}

double cents(double value)
{
    // From whole ten-thousandths, so that 9.025 (held as 9.02499…) rounds up as written.
    const long long t = std::llround(value * 10000.0);
    const long long c = (t + (t < 0 ? -50 : 50)) / 100;
    return c == 0 ? 0.0 : double(c) / 100.0;
}

QString limit1() { return Dialect::limit1(); }

QString beginImmediate() { return Dialect::beginWrite(); }

} // namespace Sql
