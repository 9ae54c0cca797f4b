#include "storage/backup_restore.h"
#include "storage/app_paths.h"
#include "storage/database.h"
#include "storage/db_messages.h"
#include "storage/dialect.h"
#include "storage/globals.h"
#include "storage/instance_lock.h"
#include "storage/list_cursor.h"
#include "storage/schema.h"
#include "storage/server_dump.h"
#include "storage/transaction_guard.h"
#include "storage/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QtEndian>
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

namespace fs = std::filesystem;

const QString PartSuffix = QStringLiteral(".part");
const QStringList JournalSuffixes{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

fs::path toPath(const QString &file) { return fs::path(file.toStdU16String()); }
QString fromPath(const fs::path &path) { return QString::fromStdU16String(path.u16string()); }

// Where `file` leads: links followed (a link to a file not made yet as well), "." and ".."
// resolved, as the system will when the file is written.
fs::path resolved(const QString &file)
{
    std::error_code ec;
    fs::path p = fs::absolute(toPath(file), ec);
    for (int hops = 0; hops < 40; ++hops) {
        const fs::path whole = fs::weakly_canonical(p, ec);
        if (ec)
            return p.lexically_normal();
        if (!fs::is_symlink(fs::symlink_status(whole, ec)))
            return whole;
        const fs::path to = fs::read_symlink(whole, ec);
        if (ec)
            return whole;
        p = whole.parent_path() / to;
    }
    return p.lexically_normal();
}

// One file under two names: the same device and inode (a hard link, a link, a path through
// "..") where both exist, else the same resolved path.
bool sameFile(const fs::path &a, const fs::path &b)
{
    std::error_code ec;
    if (fs::equivalent(a, b, ec) && !ec)
        return true;
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    const Qt::CaseSensitivity names = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity names = Qt::CaseSensitive;
#endif
    return QString::compare(fromPath(a), fromPath(b), names) == 0;
}

struct ReliedOn
{
    QString file;
    QString what;   // for the message
};

// The files the program relies on while it runs: the database file in use with its journal
// files, the data folder's database file (the one used without a server), every db.ini
// the server settings are looked for in, the lock that keeps out a second copy, the log
// and the program itself. A backup must never be written over any of them.
QList<ReliedOn> reliedOn()
{
    QList<ReliedOn> files;
    const auto database = [&files](const QString &db) {
        files.append({db, QStringLiteral("数据库文件")});
        for (const QString &suffix : JournalSuffixes)
            files.append({db + suffix, QStringLiteral("数据库的日志文件")});
    };
    if (!Database::filePath().isEmpty())
        database(Database::filePath());
    if (!myAppPath.isEmpty())
        database(myAppPath + Database::relativeFile());
    for (const QString &ini : ServerSettings::iniFiles(AppPaths::programFolder()))
        files.append({ini, QStringLiteral("数据库服务器设置文件")});
    if (!myAppPath.isEmpty()) {
        // The lock of this run, and the data folder's own (a copy started on the file).
        for (const QString &lock : {InstanceLock::path(myAppPath, Database::server()),
                                    InstanceLock::path(myAppPath, ServerSettings())})
            files.append({lock, QStringLiteral("运行锁文件")});
        for (const QString &log : DbMessages::logFiles(myAppPath))
            files.append({log, QStringLiteral("日志文件")});
    }
    files.append({QCoreApplication::applicationFilePath(), QStringLiteral("程序文件")});
    return files;
}

// Removes a temporary file left by an earlier run, or a link of that name (never the file
// it leads to: a dangling link would otherwise be written through). False when it stays.
bool removeLeftover(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(path);
}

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

// Copies `from` to the temporary file `part`, on the disk and (checkCopy) checked. On
// failure `part` is gone.
QString stageCopy(const QString &from, const QString &part, bool checkCopy)
{
    if (!removeLeftover(part))
        return QStringLiteral("无法删除临时文件 %1").arg(QDir::toNativeSeparators(part));
    QFile source(from);
    if (!source.copy(part)) {
        QFile::remove(part);
        return QStringLiteral("无法复制文件：%1").arg(source.errorString());
    }
    QString reason = syncFile(part) ? QString() : QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(part));
    if (reason.isEmpty() && checkCopy)
        reason = check(part);
    if (!reason.isEmpty())
        QFile::remove(part);
    return reason;
}

// Copies `from` to `to` through a temporary file beside `to`, renamed when whole.
QString copyFile(const QString &from, const QString &to)
{
    const QString part = to + PartSuffix;
    QString reason = stageCopy(from, part, false);
    if (reason.isEmpty())
        reason = replaceFile(part, to);
    if (!reason.isEmpty())
        QFile::remove(part);
    return reason;
}

// The reason goes with the message: why the file was refused, or what pg_dump or
// pg_restore said, or which of them is missing.
Result failed(const QString &message, const QString &reason)
{
    return {false, message + QStringLiteral("\n\n") + reason, reason};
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
        return failed(restoreFailed(), missing);
    QStringList dumped;
    const QString reason = checkDump(source, &dumped);
    if (!reason.isEmpty())
        return failed(restoreFailed(), reason);
    // This workstation's lists let go of the tables they read, which the restore replaces.
    ListCursor::suspendAll();
    // Saves of every workstation wait while the tables are replaced, and are told that
    // this workstation is restoring.
    Dialect::announce(QStringLiteral("restore"));
    try {
        Sql::exec(Dialect::holdWriteLock());
    } catch (const DbError &e) {
        Dialect::announce({});
        return failed(restoreFailed(), e.text());
    }
    const qint64 generation = Database::knownGeneration();
    QString restoring = ServerDump::restore(Database::openServerSettings(), source);
    // A dump made before a table was added to the program leaves that table with the
    // replaced database's rows: it goes, and the next start makes it again from the
    // restored books.
    // The generation moves on past both the live one and the backup's, so that every
    // other workstation finds the books replaced at its next action.
    if (restoring.isEmpty()) {
        try {
            Database::setKnownGeneration(-1);
            TransactionGuard guard;
            for (const Schema::TableDef &t : Schema::tables())
                if (t.since > 1 && !dumped.contains(t.name.toLower()) && t.name != QLatin1String("SBookGeneration"))
                    Sql::exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t.name));
            Database::markBooksReplaced(generation);
            guard.commit();
            // The restored tables come without the planner's statistics.
            Database::refreshStatistics();
        } catch (const DbError &e) {
            restoring = e.text();
        }
    }
    try {
        Dialect::announce({});
        Sql::exec(Dialect::releaseWriteLock());
    } catch (const DbError &) {
        Database::close();   // closing the connection releases the lock as well
    }
    if (!restoring.isEmpty())
        return failed(restoreFailed(), restoring);
    Database::close();
    return {true, restoreDone(), {}};
}

} // namespace

QString backupFile(const QString &folder, const QString &workDate)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + workDate + QStringLiteral(".edb"));
}

// Why a database file is shorter than its header says (a copy broken off), or empty. The
// size in the header counts only when the header says it is up to date.
QString cutShortReason(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return {};
    const auto be32 = [&h](int at) { return qFromBigEndian<quint32>(h.constData() + at); };
    const quint32 sizeField = qFromBigEndian<quint16>(h.constData() + 16);
    const qint64 pageSize = sizeField == 1 ? 65536 : sizeField;
    const qint64 pages = be32(28);
    if (pages == 0 || be32(24) != be32(92))
        return {};
    const qint64 expected = pageSize * pages;
    if (f.size() >= expected)
        return {};
    return QStringLiteral("文件不完整：只有 %1 字节，应有 %2 字节，可能复制时被中断。").arg(f.size()).arg(expected);
}

QString check(const QString &file)
{
    const QFileInfo info(file);
    if (info.isDir())
        return QStringLiteral("这是一个文件夹，不是备份文件。");
    if (!info.isFile())
        return QStringLiteral("文件不存在。");
    const QString cut = cutShortReason(file);
    if (!cut.isEmpty())
        return cut;
    // Reading a file kept in write-ahead mode makes its journal files beside it; those the
    // check made go again, so that it leaves the folder as it found it.
    QStringList made;
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (!QFileInfo::exists(file + suffix))
            made.append(file + suffix);
    const QString reason = withConnection(file, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"),
                                          [](QSqlDatabase &db) -> QString {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
            return Database::fileErrorReason(q.lastError());
        if (!q.next() || q.value(0).toString() != QLatin1String("ok"))
            return QStringLiteral("文件不完整或已损坏（完整性检查未通过：%1）。").arg(q.value(0).toString());
        q.finish();
        QSqlError error;
        const QString foreign = Database::foreignReason(db, &error);
        return error.isValid() ? Database::fileErrorReason(error) : foreign;
    });
    for (const QString &journal : made)
        QFile::remove(journal);
    return reason;
}

QString protectedReason(const QString &target)
{
    const fs::path wanted = resolved(target);
    for (const ReliedOn &r : reliedOn()) {
        if (!sameFile(wanted, resolved(r.file)))
            continue;
        const QString shown = QDir::toNativeSeparators(target);
        const QString file = QDir::toNativeSeparators(QFileInfo(r.file).absoluteFilePath());
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(r.file).absoluteFilePath())
            return QStringLiteral("不能备份到 %1：这是本程序正在使用的%2。请另选备份路径。").arg(shown, r.what);
        return QStringLiteral("不能备份到 %1：它就是本程序正在使用的%2 %3。请另选备份路径。").arg(shown, r.what, file);
    }
    return {};
}

Result backupTarget(const QString &typed, const QString &workDate, QString *file)
{
    file->clear();
    const auto refused = [](const QString &why) { return Result{false, why, why}; };
    const QString shown = QDir::toNativeSeparators(typed);
    if (!QDir::isAbsolutePath(typed))
        return refused(QStringLiteral("备份路径 %1 不完整：请输入从根目录开始的完整路径，或单击[选择路径]按钮选择文件夹。").arg(shown));
    const QFileInfo info(typed);
    QString target;
    if (info.isDir()) {
        target = backupFile(typed, workDate);
    } else if (info.fileName().endsWith(QStringLiteral(".edb"), Qt::CaseInsensitive)) {
        if (!info.absoluteDir().exists())
            return refused(QStringLiteral("文件夹 %1 不存在，请重新选择备份路径。")
                               .arg(QDir::toNativeSeparators(info.absolutePath())));
        target = QDir::cleanPath(typed);
    } else if (info.exists()) {
        return refused(QStringLiteral("%1 不是文件夹，也不是 .edb 备份文件，请重新选择备份路径。").arg(shown));
    } else {
        return refused(QStringLiteral("文件夹 %1 不存在，请重新选择备份路径。").arg(shown));
    }
    const QString reason = protectedReason(target);
    if (!reason.isEmpty())
        return refused(reason);
    *file = target;
    return {true, {}, {}};
}

Result backup(const QString &target)
{
    // Decided before anything is written, the temporary file included.
    const QString refused = protectedReason(target);
    if (!refused.isEmpty())
        return failed(backupFailed(), refused);
    const bool server = Database::onServer();
    if (server) {
        const QString missing = ServerDump::missingTools(DumpTools);
        if (!missing.isEmpty())
            return failed(backupFailed(), missing);
    }
    const QString part = target + PartSuffix;
    if (!removeLeftover(part))
        return failed(backupFailed(), QStringLiteral("无法删除临时文件 %1").arg(QDir::toNativeSeparators(part)));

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
        return failed(backupFailed(), reason);
    }
    return {true, backupDone(), {}};
}

Result checkSource(const QString &source)
{
    if (Database::onServer()) {
        const QString missing = ServerDump::missingTools(RestoreTools);
        if (!missing.isEmpty())
            return failed(restoreFailed(), missing);
        QStringList tables;
        const QString reason = checkDump(source, &tables);
        return reason.isEmpty() ? Result{true, {}, {}} : failed(restoreFailed(), reason);
    }
    const QString live = Database::filePath();
    if (live.isEmpty())
        return failed(restoreFailed(), QStringLiteral("数据库没有打开。"));
    const fs::path chosen = resolved(source);
    if (sameFile(chosen, resolved(live)))
        return failed(restoreFailed(), QStringLiteral("不能用正在使用的数据库文件恢复。"));
    // The restore copies the backup in under this name: a file of that name is not a backup.
    if (sameFile(chosen, resolved(live + PartSuffix)))
        return failed(restoreFailed(), QStringLiteral("这是恢复时使用的临时文件，不能用来恢复。"));
    const QString reason = check(source);
    return reason.isEmpty() ? Result{true, {}, {}} : failed(restoreFailed(), reason);
}

QString restoreQuestion()
{
    const QString question = QStringLiteral("确认要恢复数据吗?");
    if (!Database::onServer())
        return question;
    return question + QStringLiteral("\n\n恢复将用备份替换%1中的全部数据，每个工作站的数据都将被替换。")
                          .arg(Database::openServerSettings().describe())
        + Database::workstationsNote();
}

Result restore(const QString &source)
{
    if (Database::onServer())
        return restoreOnServer(source);
    const Result checked = checkSource(source);
    if (!checked.ok)
        return checked;
    const QString live = Database::filePath();
    // A workstation sharing the file over the network keeps the replaced file open: the
    // generation moved on in it tells that workstation at its next save.
    try {
        TransactionGuard guard;
        Database::markBooksReplaced();
        guard.commit();
    } catch (const DbError &e) {
        return failed(restoreFailed(), e.text());
    }

    // Everything committed goes into the file itself first, so that the safety copy is
    // whole; a database still in use elsewhere (its journal cannot be emptied) is refused.
    {
        QSqlQuery q(Database::connection());
        if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
            return failed(restoreFailed(), q.lastError().text());
        if (q.next() && q.value(0).toInt() != 0)
            return failed(restoreFailed(), QStringLiteral("数据库正被其他程序使用。"));
    }
    // From here on the live file is not open. The backup is copied in and checked first,
    // then the current file is kept as the safety copy (so the safety copy of an earlier
    // restore may itself be restored), then the copy takes the live file's place.
    Database::close();
    const QString part = live + PartSuffix;
    QString reason = stageCopy(source, part, true);
    if (reason.isEmpty())
        reason = copyFile(live, live + QStringLiteral(".bak"));
    if (reason.isEmpty()) {
        // Journal files left beside the old database would be applied to the restored one.
        for (const QString &suffix : JournalSuffixes) {
            const QString stale = live + suffix;
            if (QFile::exists(stale) && !QFile::remove(stale))
                reason = QStringLiteral("无法删除日志文件 %1").arg(QDir::toNativeSeparators(stale));
        }
    }
    if (reason.isEmpty())
        reason = replaceFile(part, live);
    if (!reason.isEmpty()) {
        removeLeftover(part);
        const Database::Result reopened = Database::open(live, false);
        if (!reopened.ok)
            reason += QLatin1Char('\n') + reopened.message;
        return failed(restoreFailed(), reason);
    }
    return {true, restoreDone(), {}};
}

} // namespace BackupRestore
