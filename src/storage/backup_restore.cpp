#include "storage/backup_restore.h"
#include "storage/database.h"
#include "storage/dialect.h"
#include "storage/schema.h"
#include "storage/server_dump.h"
#include "storage/transaction_guard.h"
#include "storage/sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <filesystem>
#include <functional>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace BackupRestore {

namespace {

// Runs `work` on a connection of its own to `file`; returns its reason, or the reason the
// connection could not be opened.
QString withConnection(const QString &file, const QString &options,
                       const std::function<QString(QSqlDatabase &)> &work)
{
    const QString name = QStringLiteral("hl_file_") + QUuid::createUuid().toString(QUuid::Id128);
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(options);
        if (!db.open())
            reason = db.lastError().text();
        else
            reason = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return reason;
}

// Flushes the file to the disk, so that a rename never exposes a half-written file.
bool syncFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    QFile f(path);
    return f.exists();
#endif
}

// Moves `from` over `to` in one step, replacing `to`.
QString replaceFile(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()), ec);
    return ec ? QStringLiteral("无法替换文件 %1：%2").arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(ec.message()))
              : QString();
}

// Copies `from` to `to` through a temporary file beside `to`, checked and renamed.
QString copyFile(const QString &from, const QString &to, bool checkCopy)
{
    const QString part = to + QStringLiteral(".part");
    if (QFile::exists(part) && !QFile::remove(part))
        return QStringLiteral("无法删除临时文件 %1").arg(QDir::toNativeSeparators(part));
    QFile source(from);
    if (!source.copy(part)) {
        QFile::remove(part);
        return QStringLiteral("无法复制文件：%1").arg(source.errorString());
    }
    QString reason = syncFile(part) ? QString() : QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(part));
    if (reason.isEmpty() && checkCopy)
        reason = check(part);
    if (reason.isEmpty())
        reason = replaceFile(part, to);
    if (!reason.isEmpty())
        QFile::remove(part);
    return reason;
}

Result failed(const QString &message, const QString &reason) { return {false, message, reason}; }

// On the server the failure's own text goes with the message: it is what pg_dump or
// pg_restore said, or which of them is missing.
Result failedOnServer(const QString &message, const QString &reason)
{
    return failed(message + QStringLiteral("\n\n") + reason, reason);
}

// Why the file is not a whole dump of this program's database, or empty; *tables gets the
// tables it holds.
QString checkDump(const QString &file, QStringList *tables)
{
    if (!QFileInfo(file).isFile())
        return QStringLiteral("文件不存在。");
    QString reason;
    *tables = ServerDump::tables(file, &reason);
    return reason.isEmpty() ? Database::missingTableReason(*tables) : reason;
}

// Writes a consistent copy of the open database file to `part`.
QString copyLiveFile(const QString &part)
{
    const QString live = Database::filePath();
    if (live.isEmpty())
        return QStringLiteral("数据库没有打开。");
    // The copy reads the last committed state through its own connection: a transaction
    // open on the program's connection is neither seen nor disturbed.
    return withConnection(live, QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"), [&](QSqlDatabase &db) -> QString {
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
            return q.lastError().text();
        q.addBindValue(part);
        return q.exec() ? QString() : q.lastError().text();
    });
}

const QStringList DumpTools{QStringLiteral("pg_dump"), QStringLiteral("pg_restore")};
const QStringList RestoreTools{QStringLiteral("pg_restore")};

Result restoreOnServer(const QString &source)
{
    const QString missing = ServerDump::missingTools(RestoreTools);
    if (!missing.isEmpty())
        return failedOnServer(restoreFailed(), missing);
    QStringList dumped;
    const QString reason = checkDump(source, &dumped);
    if (!reason.isEmpty())
        return failed(restoreFailed(), reason);
    // Saves of every workstation wait while the tables are replaced.
    try {
        Sql::exec(Dialect::holdWriteLock());
    } catch (const DbError &e) {
        return failedOnServer(restoreFailed(), e.text());
    }
    QString restoring = ServerDump::restore(Database::openServerSettings(), source);
    // A dump made before a table was added to the program leaves that table with the
    // replaced database's rows: it goes, and the next start makes it again from the
    // restored books.
    if (restoring.isEmpty()) {
        try {
            TransactionGuard guard;
            for (const Schema::TableDef &t : Schema::tables())
                if (t.since > 1 && !dumped.contains(t.name.toLower()))
                    Sql::exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t.name));
            guard.commit();
        } catch (const DbError &e) {
            restoring = e.text();
        }
    }
    try {
        Sql::exec(Dialect::releaseWriteLock());
    } catch (const DbError &) {
        Database::close();   // closing the connection releases the lock as well
    }
    if (!restoring.isEmpty())
        return failedOnServer(restoreFailed(), restoring);
    Database::close();
    return {true, restoreDone(), {}};
}

} // namespace

QString backupFile(const QString &folder, const QString &workDate)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + workDate + QStringLiteral(".edb"));
}

QString check(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return QStringLiteral("文件不存在。");
    return withConnection(file, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"),
                          [](QSqlDatabase &db) -> QString {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
            return q.lastError().text();
        if (!q.next() || q.value(0).toString() != QLatin1String("ok"))
            return QStringLiteral("完整性检查未通过：%1").arg(q.value(0).toString());
        q.finish();
        QSqlError error;
        const QString foreign = Database::foreignReason(db, &error);
        return error.isValid() ? error.text() : foreign;
    });
}

Result backup(const QString &target)
{
    const bool server = Database::onServer();
    const auto fail = [server](const QString &reason) {
        return server ? failedOnServer(backupFailed(), reason) : failed(backupFailed(), reason);
    };
    if (server) {
        const QString missing = ServerDump::missingTools(DumpTools);
        if (!missing.isEmpty())
            return fail(missing);
    }
    const QString part = target + QStringLiteral(".part");
    if (QFile::exists(part) && !QFile::remove(part))
        return fail(QStringLiteral("无法删除临时文件 %1").arg(QDir::toNativeSeparators(part)));

    QString reason = server ? ServerDump::dump(Database::openServerSettings(), part) : copyLiveFile(part);
    if (reason.isEmpty() && !syncFile(part))
        reason = QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(part));
    if (reason.isEmpty()) {
        QStringList tables;
        reason = server ? checkDump(part, &tables) : check(part);
    }
    if (reason.isEmpty())
        reason = replaceFile(part, target);
    if (!reason.isEmpty()) {
        QFile::remove(part);
        return fail(reason);
    }
    return {true, backupDone(), {}};
}

Result checkSource(const QString &source)
{
    if (Database::onServer()) {
        const QString missing = ServerDump::missingTools(RestoreTools);
        if (!missing.isEmpty())
            return failedOnServer(restoreFailed(), missing);
        QStringList tables;
        const QString reason = checkDump(source, &tables);
        return reason.isEmpty() ? Result{true, {}, {}} : failed(restoreFailed(), reason);
    }
    const QString live = Database::filePath();
    if (live.isEmpty())
        return failed(restoreFailed(), QStringLiteral("数据库没有打开。"));
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(live).canonicalFilePath())
        return failed(restoreFailed(), QStringLiteral("不能用正在使用的数据库文件恢复。"));
    const QString reason = check(source);
    return reason.isEmpty() ? Result{true, {}, {}} : failed(restoreFailed(), reason);
}

QString restoreQuestion()
{
    const QString question = QStringLiteral("确认要恢复数据吗?");
    if (!Database::onServer())
        return question;
    return question + QStringLiteral("\n\n恢复将用备份替换%1中的全部数据，其他工作站也将使用恢复后的数据。")
                          .arg(Database::openServerSettings().describe());
}

Result restore(const QString &source)
{
    if (Database::onServer())
        return restoreOnServer(source);
    const Result checked = checkSource(source);
    if (!checked.ok)
        return checked;
    const QString live = Database::filePath();

    // Everything committed goes into the file itself first, so that the safety copy is
    // whole; a database still in use elsewhere (its journal cannot be emptied) is refused.
    {
        QSqlQuery q(QSqlDatabase::database());
        if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
            return failed(restoreFailed(), q.lastError().text());
        if (q.next() && q.value(0).toInt() != 0)
            return failed(restoreFailed(), QStringLiteral("数据库正被其他程序使用。"));
    }
    // From here on the live file is not open.
    Database::close();
    QString reason = copyFile(live, live + QStringLiteral(".bak"), false);
    if (reason.isEmpty()) {
        // Journal files left beside the old database would be applied to the restored one.
        for (const char *suffix : {"-wal", "-shm", "-journal"}) {
            const QString stale = live + QLatin1String(suffix);
            if (QFile::exists(stale) && !QFile::remove(stale))
                reason = QStringLiteral("无法删除日志文件 %1").arg(QDir::toNativeSeparators(stale));
        }
    }
    if (reason.isEmpty())
        reason = copyFile(source, live, true);
    if (!reason.isEmpty()) {
        const Database::Result reopened = Database::open(live, false);
        if (!reopened.ok)
            reason += QLatin1Char('\n') + reopened.message;
        return failed(restoreFailed(), reason);
    }
    return {true, restoreDone(), {}};
}

} // namespace BackupRestore
