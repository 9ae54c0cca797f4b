#pragma once
// Tables, columns, indexes and initial rows of the program's database.
#include <QString>
#include <QStringList>

namespace Schema {

constexpr int ApplicationId = 0x484C4A58;   // "HLJX": marks a database made by this program
constexpr int Version = 8;

// CREATE TABLE and CREATE INDEX statements, in order.
QStringList createStatements();

// Every index: its name and its CREATE INDEX statement, in order.
struct IndexDef { QString name; QString statement; };
QList<IndexDef> indexes();

// Every table with its columns, in schema order (used to recognise our own files: a table
// added after the first version, `since` > 1, is not required, upgrade() adds it; so are
// the columns added later to a table, `laterColumns`).
struct TableDef { QString name; QStringList columns; int since = 1; QStringList laterColumns; };
QList<TableDef> tables();

// Writes the initial rows of a new database (the caller holds the transaction).
void insertInitialRows();

// Brings a file of ours made by an earlier version up to this one, in one transaction:
// creates the tables added since, with their indexes, adds the columns added to older
// tables (empty on the rows already there), and fills new tables from the books
// (the units' openings: UnitOpenings::deriveMissing). Does nothing on a current file.
// Throws DbError.
void upgrade();

} // namespace Schema
