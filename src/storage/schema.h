#pragma once
// Tables, columns, indexes and initial rows of the program's database.
#include <QString>
#include <QStringList>

namespace Schema {

constexpr int ApplicationId = 0x484C4A58;   // "HLJX": marks a database made by this program
constexpr int Version = 1;

// CREATE TABLE and CREATE INDEX statements, in order.
QStringList createStatements();

// Every index: its name and its CREATE INDEX statement, in order.
struct IndexDef { QString name; QString statement; };
QList<IndexDef> indexes();

// Every table with its columns, in schema order (used to recognise our own files).
struct TableDef { QString name; QStringList columns; };
QList<TableDef> tables();

// Writes the initial rows of a new database (the caller holds the transaction).
void insertInitialRows();

} // namespace Schema
