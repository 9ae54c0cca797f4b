#include "storage/backup_restore.h"
#include "storage/database.h"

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

// The backup windows copy the database file; a server database is backed up on the
// server (pg_dump), which these windows do not run yet: they say so instead of failing
// on a file that does not exist.
QString serverReason()
{
    return QStringLiteral("数据库在服务器（%1）上，不是本机的文件：请在服务器上用 pg_dump 备份、用 pg_restore 恢复。")
        .arg(Database::openServerSettings().describe());
}

Result backup(const QString &target)
{
    if (Database::onServer())
        return failed(backupFailed() + QStringLiteral("\n\n") + serverReason(), serverReason());
    const QString live = Database::filePath();
    if (live.isEmpty())
        return failed(backupFailed(), QStringLiteral("数据库没有打开。"));
    const QString part = target + QStringLiteral(".part");
    if (QFile::exists(part) && !QFile::remove(part))
        return failed(backupFailed(), QStringLiteral("无法删除临时文件 %1").arg(QDir::toNativeSeparators(part)));

    // The copy reads the last committed state through its own connection: a transaction
    // open on the program's connection is neither seen nor disturbed.
    QString reason = withConnection(live, QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"), [&](QSqlDatabase &db) -> QString {
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
            return q.lastError().text();
        q.addBindValue(part);
        return q.exec() ? QString() : q.lastError().text();
    });
    if (reason.isEmpty() && !syncFile(part))
        reason = QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(part));
    if (reason.isEmpty())
        reason = check(part);
    if (reason.isEmpty())
        reason = replaceFile(part, target);
    if (!reason.isEmpty()) {
        QFile::remove(part);
        return failed(backupFailed(), reason);
    }
    return {true, backupDone(), {}};
}

Result restore(const QString &source)
{
    if (Database::onServer())
        return failed(restoreFailed() + QStringLiteral("\n\n") + serverReason(), serverReason());
    const QString live = Database::filePath();
    if (live.isEmpty())
        return failed(restoreFailed(), QStringLiteral("数据库没有打开。"));
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(live).canonicalFilePath())
        return failed(restoreFailed(), QStringLiteral("不能用正在使用的数据库文件恢复。"));
    QString reason = check(source);
    if (!reason.isEmpty())
        return failed(restoreFailed(), reason);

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
    reason = copyFile(live, live + QStringLiteral(".bak"), false);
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
