#pragma once
// Runs statements on the program's one connection with bound values.
// Every value goes in as a parameter ("?"), never pasted into the text.
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace Sql {

// Prepares, binds in order and executes; throws DbError on any failure.
QSqlQuery exec(const QString &statement, const QVariantList &values = {});

// Called after every statement exec() has run, with its values. Only tools that measure
// the program set one (the benchmarks record a save's writes with it); empty: none.
using Observer = std::function<void(const QString &statement, const QVariantList &values)>;
void setObserver(Observer observer);

// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QString &statement, const QVariantList &values = {});

// True when the statement returns at least one row.
bool exists(const QString &statement, const QVariantList &values = {});

// The name of a result column as the statement spells it. The server hands back names
// that were not quoted in lower case; the program keys rows and captions by the spelling.
QString fieldName(const QSqlQuery &query, int column);

// Rounds a money value to the four decimals the MONEY columns hold.
double money(double value);

// Dialect helpers, so statements stay portable between SQLite and PostgreSQL.
QString limit1();                       // " LIMIT 1"
QString beginImmediate();               // start a write transaction

} // namespace Sql
