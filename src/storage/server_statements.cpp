#include "storage/server_statements.h"
#include "storage/database.h"
#include "storage/transaction_guard.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTime>
#include <QUuid>
#include <algorithm>
#include <vector>

namespace ServerStatements {

namespace {

struct Entry
{
    QString name;
    quint64 lastUse = 0;
};

QHash<QString, Entry> g_cache;          // statement text -> its prepared statement
QHash<QString, QString> g_statements;   // prepared statement name -> statement text
quint64 g_serial = 0;
bool g_planModes = false;                // the server knows plan_cache_mode

// Calls `placeholder(out)` for every "?" that stands for a value and copies the rest of
// the text: quoted texts ('...'), quoted names ("...") and comments are passed over.
template <typename F>
QString replacePlaceholders(const QString &statement, F placeholder)
{
    QString out;
    out.reserve(statement.size() + 16);
    const int n = int(statement.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = statement.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = int(statement.indexOf(c, i + 1));
            const int stop = end < 0 ? n : end + 1;   // a doubled quote reopens at once
            out += QStringView(statement).mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && statement.at(i + 1) == QLatin1Char('-')) {
            const int end = int(statement.indexOf(QLatin1Char('\n'), i));
            const int stop = end < 0 ? n : end;
            out += QStringView(statement).mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && statement.at(i + 1) == QLatin1Char('*')) {
            const int end = int(statement.indexOf(QLatin1String("*/"), i + 2));
            const int stop = end < 0 ? n : end + 2;
            out += QStringView(statement).mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('?')) {
            placeholder(out);
        } else {
            out += c;
        }
    }
    return out;
}

// The values Qt's drivers bind as NULL: besides an empty QVariant, a null text, bytes or
// date and an invalid time or date-time.
bool isNull(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return v.toDate().isNull();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QUuid: return v.toUuid().isNull();
    default: return false;
    }
}

QString literal(const QSqlDriver *driver, const QVariant &v)
{
    QSqlField f(QString(), v.metaType());
    if (isNull(v))
        f.clear();
    else
        f.setValue(v);
    return driver->formatValue(f);
}

QString valueList(const QSqlDriver *driver, const QVariantList &values)
{
    QString out;
    for (const QVariant &v : values) {
        if (!out.isEmpty())
            out += QLatin1String(", ");
        out += literal(driver, v);
    }
    return out;
}

// Deallocates the least recently used half of the cache, in one round trip.
void evict(QSqlDatabase db)
{
    std::vector<std::pair<quint64, QString>> byUse;
    byUse.reserve(size_t(g_cache.size()));
    for (auto it = g_cache.cbegin(); it != g_cache.cend(); ++it)
        byUse.emplace_back(it.value().lastUse, it.key());
    std::sort(byUse.begin(), byUse.end());
    QString deallocate;
    for (size_t i = 0; i < byUse.size() / 2; ++i) {
        const QString name = g_cache.take(byUse[i].second).name;
        g_statements.remove(name);
        deallocate += QStringLiteral("DEALLOCATE %1;").arg(name);
    }
    // A failure (inside a transaction that already failed) leaves the statements on the
    // server until the session ends; their names are never used again.
    QSqlQuery(db).exec(deallocate);
}

bool prepare(QSqlQuery &query, const QString &statement, Entry *entry)
{
    const QString name = QStringLiteral("hl_%1").arg(++g_serial);
    if (!query.exec(QStringLiteral("PREPARE %1 AS %2").arg(name, numbered(statement))))
        return false;
    entry->name = name;
    g_statements.insert(name, statement);
    return true;
}

QString executeOf(const QString &name, const QString &params)
{
    return params.isEmpty() ? QStringLiteral("EXECUTE %1").arg(name) : QStringLiteral("EXECUTE %1 (%2)").arg(name, params);
}

bool isStalePlan(const QSqlError &e)
{
    // feature_not_supported: "cached plan must not change result type"
    return e.nativeErrorCode() == QLatin1String("0A000");
}

} // namespace

QString numbered(const QString &statement)
{
    int n = 0;
    return replacePlaceholders(statement, [&n](QString &out) { out += QLatin1Char('$') + QString::number(++n); });
}

QString withValues(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    const QSqlDriver *driver = db.driver();
    int n = 0;
    return replacePlaceholders(statement, [&](QString &out) {
        out += n < values.size() ? literal(driver, values.at(n)) : QStringLiteral("NULL");
        ++n;
    });
}

bool exec(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    const QSqlDatabase db = Database::connection();
    auto found = g_cache.find(statement);
    if (found == g_cache.end()) {
        if (g_cache.size() >= Capacity)
            evict(db);
        Entry entry;
        if (!prepare(query, statement, &entry))
            return false;
        found = g_cache.insert(statement, entry);
    }
    found->lastUse = ++g_serial;
    const QString params = valueList(db.driver(), values);
    const auto run = [&] { return query.exec(executeOf(found->name, params)); };
    if (run())
        return true;
    if (!isStalePlan(query.lastError()) || TransactionGuard::active())
        return false;
    // The tables changed under the kept statement: prepare it again.
    QSqlQuery(db).exec(QStringLiteral("DEALLOCATE %1").arg(found->name));
    g_statements.remove(found->name);
    if (!prepare(query, statement, &found.value())) {
        g_cache.erase(found);
        return false;
    }
    return run();
}

QString executeText(const QSqlDatabase &db, const QString &statement, const QVariantList &values, QString *prepare)
{
    prepare->clear();
    auto found = g_cache.find(statement);
    if (found == g_cache.end()) {
        // Making room deallocates statements, a statement of its own: the caller runs this
        // one at once instead.
        if (g_cache.size() >= Capacity)
            return {};
        Entry entry;
        entry.name = QStringLiteral("hl_%1").arg(++g_serial);
        *prepare = QStringLiteral("PREPARE %1 AS %2").arg(entry.name, numbered(statement));
        g_statements.insert(entry.name, statement);
        found = g_cache.insert(statement, entry);
    }
    found->lastUse = ++g_serial;
    return executeOf(found->name, valueList(db.driver(), values));
}

void notPrepared(const QString &statement)
{
    const auto found = g_cache.constFind(statement);
    if (found == g_cache.constEnd())
        return;
    g_statements.remove(found->name);
    g_cache.erase(found);
}

QString statementOf(const QSqlQuery &query)
{
    const QString executed = query.lastQuery();
    if (!executed.startsWith(QLatin1String("EXECUTE hl_")))
        return executed;
    const qsizetype end = executed.indexOf(QLatin1Char(' '), 8);
    return g_statements.value(executed.mid(8, end < 0 ? -1 : end - 8), executed);
}

void forget()
{
    g_cache.clear();
    g_statements.clear();
}

void setUp(QSqlDatabase &db)
{
    // Servers before version 12 have no such setting; they plan as they always did.
    g_planModes = QSqlQuery(db).exec(QStringLiteral("SET plan_cache_mode = force_custom_plan"));
}

QString inWriteTransaction()
{
    return g_planModes ? QStringLiteral(", set_config('plan_cache_mode', 'auto', true)") : QString();
}

} // namespace ServerStatements
