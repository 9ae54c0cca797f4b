#pragma once
// Backup and restore of the database.
//
// On the file, a backup is a consistent copy of the committed data, taken through a second
// connection (VACUUM INTO), so it may run while the program has the database open, even in
// the middle of a save. On a database server it is a dump of the open database (pg_dump).
// Either is written under a temporary name beside the chosen file, checked, and only then
// renamed over the day's file: a failure leaves an earlier backup as it was.
//
// A restore first checks the chosen file (on the file: it opens as a database, passes the
// integrity check and holds this program's tables, and is not the live file itself; on the
// server: it is a whole dump holding this program's tables).
// On the file it then closes the connection, keeps the current file beside it as
// <file>.bak, copies the backup in under a temporary name, checks the copy and renames it
// over the live file. Stale journal files of the old database are removed first.
// On the server the dump replaces the database's tables in one transaction (pg_restore),
// so a restore that fails leaves the database as it was.
// After a successful restore the connection stays closed and the program must end; after
// a failure the database is open again.
#include <QString>

namespace BackupRestore {

struct Result
{
    bool ok = false;
    QString message;    // for the user
    QString reason;     // what went wrong, for tests and diagnostics
};

// <folder>/<working date>.edb, doubled separators reduced to one.
QString backupFile(const QString &folder, const QString &workDate);

Result backup(const QString &target);
// Checks the chosen backup as restore() does, without changing anything: the window asks
// its question only about a file that can be restored.
Result checkSource(const QString &source);
Result restore(const QString &source);

// The question asked before a restore. On the server it adds that the data of every
// workstation is replaced.
QString restoreQuestion();

// Why the file is not a usable database file of this program, or empty.
QString check(const QString &file);

inline QString backupDone() { return QStringLiteral("数据备份成功！"); }
inline QString backupFailed() { return QStringLiteral("数据备份失败！"); }
inline QString restoreDone() { return QStringLiteral("数据恢复成功！"); }
inline QString restoreFailed() { return QStringLiteral("数据恢复失败！"); }

} // namespace BackupRestore
