#pragma once
// Backup and restore of the database.
//
// On the file, a backup is a consistent copy of the committed data, taken through a second
// connection (VACUUM INTO), so it may run while the program has the database open, even in
// the middle of a save. On a database server it is a dump of the open database (pg_dump).
// Either is written under a temporary name beside the chosen file, checked, and only then
// renamed over the day's file: a failure leaves an earlier backup as it was. A backup is
// never written over the database in use, its journal files or another file the program
// relies on, whatever link or ".." leads there.
//
// A restore first checks the chosen file (on the file: it opens as a database, passes the
// integrity check and holds this program's tables, and is not the live file itself; on the
// server: it is a whole dump holding this program's tables).
// On the file it then closes the connection, copies the backup in under a temporary name
// and checks the copy, keeps the current file beside it as <file>.bak, and renames the
// copy over the live file. Stale journal files of the old database are removed first.
// Checking a file leaves nothing beside it.
// On the server the dump replaces the database's tables in one transaction (pg_restore),
// so a restore that fails leaves the database as it was.
// After a successful restore the connection stays closed and the program must end; after
// a failure the database is open again.
#include <QString>

namespace BackupRestore {

struct Result
{
    bool ok = false;
    QString message;    // for the user: the failure's text followed by its reason
    QString reason;     // what went wrong
};

// <folder>/<working date>.edb, doubled separators reduced to one.
QString backupFile(const QString &folder, const QString &workDate);

// The backup file for a path the user typed: a path naming a .edb file is that file; any
// other path is a folder, which gets the working date's file as backupFile() gives it.
// Refused with the reason for the user (*file left empty): a path that is not absolute, a
// folder that does not exist, a file that is neither a folder nor a .edb file, and
// whatever protectedReason() refuses.
Result backupTarget(const QString &typed, const QString &workDate, QString *file);

// Why a backup must not be written to `target`, or empty: the resolved target (links
// followed, device and inode compared where the file exists) is the database file in use
// or one of its journal files, the data folder's database file, the server settings file
// or the program itself.
QString protectedReason(const QString &target);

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
