/*
 * Opens, creates and closes the program's single default connection, either to an SQLite file or
 * to a PostgreSQL server, and turns every failure into a Result whose message names the file or
 * server and the reason. open() and openServer() both close first, check that the tables belong to
 * this program (foreignReason), upgrade the schema, and only then record the open file or server
 * and the current book generation. The generation row in SBookGeneration is how a workstation
 * learns that another one restored or emptied the books: markBooksReplaced() raises it and
 * booksReplaced() compares it with the value read at opening. removeDefault() is the one teardown
 * path, and every failed open goes through it so no half-open connection is left registered.
 */
#include "storage/database.h"
#include "storage/dialect.h"
#include "storage/list_cursor.h"
#include "storage/db_error.h"
#include "storage/db_messages.h"
#include "storage/schema.h"
#include "storage/server_pipeline.h"
#include "storage/server_statements.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>

namespace {

// Filled with the native path of the file, then the reason.
const QString Caption = QStringLiteral("无法打开数据库文件：\n%1\n\n原因：%2");

const QString ServerCaption = QStringLiteral("无法打开数据库：\n%1\n\n原因：%2");

Database::Result fail(const QString &file, const QString &reason)
{
    return {false, Caption.arg(QDir::toNativeSeparators(file), reason)};
}

Database::Result failServer(const ServerSettings &s, const QString &reason)
{
    return {false, ServerCaption.arg(s.describe(), reason)};
}

// Reason text for an SQLite error met while reading a file.
QString reasonFor(const QSqlError &e)
{
    // The native code arrives as text; masking with 0xff keeps SQLite's primary result code, so
    // extended codes fall into the same case as their primary code. Text that is not a number
    // gives 0 and lands in the default branch.
    const int code = e.nativeErrorCode().toInt() & 0xff;
    switch (code) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return QStringLiteral("数据库文件正被其他程序锁定，请关闭占用它的程序后再试。");
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return QStringLiteral("文件已损坏，或不是数据库文件。");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("无法打开文件（没有读写权限或路径无效）。");
    default:
        return QStringLiteral("数据库错误：%1").arg(e.text());
    }
}

// The order matters: the server pipeline, server statements and kept statements are dropped while
// the connection still exists. The QSqlDatabase handle lives in its own scope because Qt's
// removeDatabase() expects no handle to the connection to be alive.
void removeDefault()
{
    ServerPipeline::forget();
    ServerStatements::forget();
    const QString name = QString::fromLatin1(QSqlDatabase::defaultConnection);
    if (QSqlDatabase::contains(name)) {
        Sql::forgetKeptStatements();
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

// Replaces any earlier default connection. On failure *error is set, but the connection stays
// registered, so callers still call removeDefault().
bool openDefault(const QString &file, QSqlError *error)
{
    removeDefault();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(file);
    // With a busy timeout, a lock held by another connection is waited on for that long instead of
    // failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Dialect::LockWaitMilliseconds));
    if (!db.open()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

QString g_file;
// -1 means no generation is known, when closed or unreadable; booksReplaced() then answers false.
qint64 g_generation = -1;
// The server session of the program's connection: its process and start, so that after
// the connection dropped the session can be ended without touching another's.
qint64 g_backendPid = 0;
QString g_backendStart;
ServerSettings g_server;
// Set only by a successful openServer() and reset by close(); g_server is only the server chosen
// to use.
ServerSettings g_opened;   // the server of the open connection

// The generation as the database holds it now; -1 when it cannot be read.
qint64 currentGeneration()
{
    // connection() first delivers any queued writes, so the read sees them.
    QSqlQuery q(Database::connection());
    if (!q.exec(QStringLiteral("SELECT MAX(theGeneration) FROM SBookGeneration")) || !q.next())
        return -1;
    // An empty table gives NULL, which reads as generation 0.
    return q.value(0).isNull() ? 0 : q.value(0).toLongLong();
}

} // namespace

// Compares lowercased schema names, so `tables` must hold lowercase names. Only the first missing
// table is reported, in schema order.
QString Database::missingTableReason(const QStringList &tables)
{
    const QSet<QString> present(tables.cbegin(), tables.cend());
    for (const Schema::TableDef &t : Schema::tables())
        // Tables added by an upgrade (since > 1) are made once the database is recognised.
        if (t.since <= 1 && !present.contains(t.name.toLower()))
            return QStringLiteral("这不是禾岚进销存软件的数据库（缺少表 %1）。").arg(t.name);
    return {};
}

// "?" is only a marker for a read error; callers test *error first and put the database error in
// its place. Columns listed in laterColumns are left for the upgrade to add.
QString Database::foreignReason(const QSqlDatabase &db, QSqlError *error)
{
    const QHash<QString, QStringList> columns = Dialect::tableColumns(db, error);
    if (error->isValid())
        return QStringLiteral("?");
    const QString missing = missingTableReason(columns.keys());
    if (!missing.isEmpty())
        return missing;
    for (const Schema::TableDef &t : Schema::tables()) {
        if (t.since > 1)
            continue;
        const QStringList present = columns.value(t.name.toLower());
        for (const QString &col : t.columns)
            if (!t.laterColumns.contains(col) && !present.contains(col.toLower()))
                return QStringLiteral("这不是禾岚进销存软件的数据库（表 %1 缺少列 %2）。").arg(t.name, col);
    }
    return {};
}

namespace {

// When set, fileSystemType() returns it instead of asking the system.
QByteArray g_fileSystemForTests;

// The journal for the file: a database on a network file system is switched to the
// rollback journal, which works there; elsewhere the file keeps its own (the write-ahead
// journal a new file gets). Returns the reason when the switch is impossible, else empty.
QString chooseJournal(const QString &file)
{
    // Local files keep whatever journal they have.
    if (!Database::isNetworkFileSystem(Database::fileSystemType(file)))
        return {};
    QSqlQuery q(Database::connection());
    if (q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) && q.next()
        && q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0)
        return {};
    // Busy or locked, or no error at all with the mode unchanged, falls through to the message
    // about another computer. Any other error is reported as it is.
    const int code = q.lastError().nativeErrorCode().toInt() & 0xff;
    if (q.lastError().isValid() && code != 5 && code != 6)   // not SQLITE_BUSY / SQLITE_LOCKED
        return reasonFor(q.lastError());
    // Another workstation keeps the file open with the write-ahead journal: using it over
    // the network at the same time could damage it.
    return QStringLiteral("数据库文件位于网络共享上，而另一台电脑正以本机方式打开它。"
                          "请先关闭其他电脑上的禾岚进销存软件，再重新启动本软件。");
}

} // namespace

QByteArray Database::fileSystemType(const QString &file)
{
    if (!g_fileSystemForTests.isEmpty())
        return g_fileSystemForTests;
    // The folder holding the file is what gets examined.
    const QString path = QFileInfo(file).absolutePath();
    // A UNC path (\\server\share or //server/share) is a network share whatever it reports.
    if (path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\")))
        return QByteArrayLiteral("smb");
    return QStorageInfo(path).fileSystemType();
}

bool Database::isNetworkFileSystem(const QByteArray &type)
{
    // The match is exact after lowercasing: "NFS4" becomes "nfs4" and is found, while a type not
    // in the list, such as "fuseblk", counts as local.
    const QByteArray t = type.toLower();
    static const QList<QByteArray> network = {"nfs",  "nfs4",    "cifs",      "smb",    "smb2",     "smb3",
                                              "smbfs", "ncpfs",  "afs",       "coda",   "9p",       "ceph",
                                              "glusterfs", "lustre", "gpfs", "fuse.sshfs", "fuse.glusterfs",
                                              "fuse.cephfs", "davfs", "fuse.davfs2"};
    return network.contains(t);
}

void Database::setFileSystemTypeForTests(const QByteArray &type)
{
    g_fileSystemForTests = type;
}

Database::Result Database::openAppDatabase(const QString &appPath)
{
    // Server settings, once set, take precedence. Otherwise the file under the program's folder is
    // opened and created if missing. Indexes are added only after a successful open.
    const Result r = g_server.isSet() ? openServer(g_server) : open(QDir(appPath).filePath(relativeFile()), true);
    if (r.ok)
        addMissingIndexes();
    return r;
}

int Database::addMissingIndexes()
{
    QSqlError error;
    // If the index names cannot be read, nothing is added.
    const QStringList names = Dialect::indexNames(Database::connection(), &error);
    if (error.isValid())
        return 0;
    const QSet<QString> present(names.cbegin(), names.cend());
    QStringList missing;
    for (const Schema::IndexDef &i : Schema::indexes())
        if (!present.contains(i.name.toLower()))
            missing.append(i.statement);
    if (missing.isEmpty())
        return 0;
    // All missing indexes are made in one transaction. A failure rolls all of them back and
    // returns 0, and the result of the open stays unchanged.
    try {
        TransactionGuard guard;
        for (const QString &statement : missing)
            Sql::exec(statement);
        guard.commit();
    } catch (const DbError &) {
        return 0;
    }
    return int(missing.size());
}

void Database::useServer(const ServerSettings &settings) { g_server = settings; }
const ServerSettings &Database::server() { return g_server; }
// Empty settings when the open connection is not on a server.
ServerSettings Database::openServerSettings() { return onServer() ? g_opened : ServerSettings(); }

bool Database::connectServer(const ServerSettings &s, const QString &connectionName, QString *error)
{
    // An invalid connection here means Qt found no QPSQL driver.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid()) {
        *error = QStringLiteral("本机缺少 PostgreSQL 数据库驱动（Qt 的 QPSQL）。");
        return false;
    }
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setDatabaseName(s.database);
    db.setUserName(s.user);
    db.setPassword(s.password);
    // Named by user and computer, so that a restore can say who else is connected.
    db.setConnectOptions(QStringLiteral("application_name=") + Dialect::connectionName());
    if (!db.open()) {
        *error = DbMessages::forError(db.lastError(), QStringLiteral("connect to ") + s.describe());
        return false;
    }
    QSqlQuery q(db);
    // The result is not checked; a failure only leaves notices at the server's level.
    q.exec(QStringLiteral("SET client_min_messages = warning"));
    ServerStatements::setUp(db);
    // Only the default connection records its session. Connections under other names leave the
    // recorded process and start alone.
    if (connectionName == QLatin1String(QSqlDatabase::defaultConnection)
        && q.exec(QStringLiteral("SELECT pid, backend_start::text FROM pg_stat_activity WHERE pid = pg_backend_pid()"))
        && q.next()) {
        g_backendPid = q.value(0).toLongLong();
        g_backendStart = q.value(1).toString();
    }
    return true;
}

bool Database::reconnectServer(QString *reason)
{
    // false: the connection is looked up without being opened.
    QSqlDatabase db = QSqlDatabase::database(QString::fromLatin1(QSqlDatabase::defaultConnection), false);
    if (!Dialect::isServer(db)) {
        *reason = QStringLiteral("没有打开的数据库。");
        return false;
    }
    // The pipeline and prepared statements belong to the old session and are dropped before it
    // closes.
    ServerPipeline::forget();
    ServerStatements::forget();
    db.close();
    if (!db.open()) {
        *reason = DbMessages::forError(db.lastError(), QStringLiteral("connect again to ") + g_opened.describe());
        return false;
    }
    // Saved before the new session's values replace them.
    const qint64 oldPid = g_backendPid;
    const QString oldStart = g_backendStart;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_min_messages = warning"));
    ServerStatements::setUp(db);
    if (q.exec(QStringLiteral("SELECT pid, backend_start::text FROM pg_stat_activity WHERE pid = pg_backend_pid()")) && q.next()) {
        g_backendPid = q.value(0).toLongLong();
        g_backendStart = q.value(1).toString();
    }
    // The old session is ended only if one was recorded, and only when process and start both
    // match, so a process number reused by another session is spared.
    if (oldPid > 0) {
        q.prepare(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = ? AND backend_start::text = ?"));
        q.addBindValue(oldPid);
        q.addBindValue(oldStart);
        q.exec();
    }
    return true;
}

// Polls up to 50 times with 100 ms pauses, about five seconds. A failed query, "aborted", or a
// status still in progress at the end all give false.
bool Database::wasCommitted(qint64 xid)
{
    QSqlQuery q(Database::connection());
    // The ended session's transaction turns from "in progress" to "aborted" once its process
    // has gone, which takes a moment.
    for (int attempt = 0; attempt < 50; ++attempt) {
        q.prepare(QStringLiteral("SELECT txid_status(?)"));
        q.addBindValue(xid);
        if (!q.exec() || !q.next())
            return false;
        const QString status = q.value(0).toString();
        if (status != QLatin1String("in progress"))
            return status == QLatin1String("committed");
        QThread::msleep(100);
    }
    return false;
}

Database::Result Database::openServer(const ServerSettings &settings, bool createIfEmpty)
{
    // Whatever was open before is closed even if this open fails.
    close();
    QString reason;
    if (!connectServer(settings, QString::fromLatin1(QSqlDatabase::defaultConnection), &reason)) {
        // addDatabase() registered the connection even though opening failed.
        removeDefault();
        return failServer(settings, reason);
    }
    try {
        // Two workstations starting on an empty database at once: the first makes the
        // tables, the second waits for it and then finds them.
        TransactionGuard guard;
        // The lock is held until commit, so a second workstation blocks here and then sees the
        // tables the first one made.
        Dialect::lockCounter(QStringLiteral("schema"));
        QSqlError error;
        const QStringList tables = Dialect::tableNames(Database::connection(), &error);
        if (error.isValid())
            throw DbError(DbMessages::forError(error, QStringLiteral("table names")));
        // Without createIfEmpty, an empty database is refused rather than filled.
        if (tables.isEmpty() && !createIfEmpty)
            throw DbError(QStringLiteral("数据库是空的（还没有禾岚进销存软件的表）。"));
        if (tables.isEmpty()) {
            for (const QString &statement : Dialect::serverPrelude())
                Sql::exec(statement);
            for (const QString &statement : Schema::createStatements())
                Sql::exec(statement);
            Schema::insertInitialRows();
        }
        // Committed before the column check and the upgrade, which run outside this transaction.
        guard.commit();
        const QString foreign = foreignReason(Database::connection(), &error);
        if (!foreign.isEmpty())
            throw DbError(error.isValid() ? DbMessages::forError(error, QStringLiteral("table columns")) : foreign);
        Schema::upgrade();
    } catch (const DbError &e) {
        removeDefault();
        return failServer(settings, e.text());
    }
    // filePath() is empty while on a server.
    g_file.clear();
    g_opened = settings;
    // Read after the upgrade, so the known generation matches what the upgraded database holds.
    g_generation = currentGeneration();
    return {true, {}};
}

Database::Result Database::open(const QString &file, bool createIfMissing)
{
    close();
    const QFileInfo info(file);
    if (!info.exists()) {
        if (!info.absoluteDir().exists())
            return fail(file, QStringLiteral("文件夹 %1 不存在。").arg(QDir::toNativeSeparators(info.absolutePath())));
        if (!createIfMissing)
            return fail(file, QStringLiteral("文件不存在。"));
        const Result made = create(file);
        if (!made.ok)
            return made;
    }
    if (!info.isFile())
        return fail(file, QStringLiteral("这不是一个文件。"));

    QSqlError error;
    if (!openDefault(file, &error)) {
        removeDefault();
        return fail(file, reasonFor(error));
    }
    const QString foreign = foreignReason(Database::connection(), &error);
    if (!foreign.isEmpty()) {
        removeDefault();
        return fail(file, error.isValid() ? reasonFor(error) : foreign);
    }
    // Chosen only after the file proved to be this program's database.
    const QString journal = chooseJournal(file);
    if (!journal.isEmpty()) {
        removeDefault();
        return fail(file, journal);
    }
    QSqlQuery q(Database::connection());
    // Results are ignored; a failure keeps SQLite's defaults.
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // 64 MB of pages kept in memory (the default is 2 MB): a year of lines joined with
    // goods and units is read from memory instead of the file again and again.
    q.exec(QStringLiteral("PRAGMA cache_size=-65536"));
    try {
        Schema::upgrade();
    } catch (const DbError &e) {
        removeDefault();
        return fail(file, e.text());
    }
    // Stored absolute, so later comparisons against this path do not depend on the current folder.
    g_file = info.absoluteFilePath();
    g_generation = currentGeneration();
    return {true, {}};
}

Database::Result Database::create(const QString &file)
{
    // Built under a temporary name so a half-made database never carries the real name. Leftovers
    // of an earlier attempt are removed first.
    const QString temp = file + QStringLiteral(".creating");
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
    QSqlError error;
    if (!openDefault(temp, &error)) {
        removeDefault();
        QFile::remove(temp);
        return fail(file, QStringLiteral("无法创建数据库文件：%1").arg(error.text()));
    }
    try {
        Sql::exec(QStringLiteral("PRAGMA application_id=%1").arg(Schema::ApplicationId));
        Sql::exec(QStringLiteral("PRAGMA user_version=%1").arg(Schema::Version));
        TransactionGuard guard;
        for (const QString &statement : Schema::createStatements())
            Sql::exec(statement);
        Schema::insertInitialRows();
        guard.commit();
        // Switched to the write-ahead journal only after the tables are committed.
        Sql::exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (const DbError &e) {
        removeDefault();
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-wal"));
        QFile::remove(temp + QStringLiteral("-shm"));
        return fail(file, QStringLiteral("无法创建数据库文件：%1").arg(e.text()));
    }
    removeDefault();   // the last connection closing checkpoints and removes the -wal file
    // QFile::rename() does not replace an existing file, so a file that appeared meanwhile is kept
    // and the temporary copy is removed.
    if (!QFile::rename(temp, file)) {
        QFile::remove(temp);
        return fail(file, QStringLiteral("无法创建数据库文件（不能写入该文件夹）。"));
    }
    return {true, {}};
}

void Database::close()
{
    // Cursors are suspended before their connection goes away.
    ListCursor::suspendAll();
    // The closing statements are skipped while a transaction is active.
    if (isOpen() && !TransactionGuard::active()) {
        QSqlQuery q(Database::connection());
        for (const QString &statement : Dialect::beforeClose())
            q.exec(statement);   // a file that cannot be written keeps its statistics
    }
    removeDefault();
    g_file.clear();
    g_generation = -1;
    // After close(), onServer(), filePath() and the generation all report nothing open.
    g_opened = ServerSettings();
}

void Database::refreshStatistics(const QStringList &tables)
{
    // Does nothing when closed; failing statements are ignored.
    if (!isOpen())
        return;
    QSqlQuery q(Database::connection());
    for (const QString &statement : Dialect::analyze(tables))
        q.exec(statement);   // a database that cannot be written keeps its statistics
}

QSqlDatabase Database::connection()
{
    // Whatever runs next on the connection comes after the writes queued before it.
    Sql::deliverWrites();
    // false: a closed connection is returned as it is, not reopened.
    return QSqlDatabase::database(QString::fromLatin1(QSqlDatabase::defaultConnection), false);
}

bool Database::onServer() { return isOpen() && Dialect::isServer(); }

bool Database::isOpen()
{
    // contains() comes first, so asking for a connection that was never added is avoided.
    return QSqlDatabase::contains() && QSqlDatabase::database(QString::fromLatin1(QSqlDatabase::defaultConnection), false).isOpen();
}

QString Database::filePath() { return g_file; }

// With generation 3 known and 4 in the database the books count as replaced. An unreadable
// generation (-1) never counts as a replacement.
bool Database::booksReplaced()
{
    if (g_generation < 0)
        return false;
    const qint64 now = currentGeneration();
    return now >= 0 && now != g_generation;
}

QString Database::booksReplacedMessage()
{
    return QStringLiteral("另一个工作站恢复了数据或清空了数据，本工作站打开的账套已被替换，不能再在其中保存。\n"
                          "请重新启动本软件，再在恢复或清空后的数据上操作。");
}

void Database::markBooksReplaced(qint64 atLeastAbove)
{
    // One above the largest of the database's value, the known value and the floor. For example,
    // database 2, known 3 and floor 5 give 6. An unreadable database value (-1) simply loses to
    // the others.
    const qint64 next = std::max({currentGeneration(), g_generation, atLeastAbove}) + 1;
    QSqlQuery q = Sql::exec(QStringLiteral("UPDATE SBookGeneration SET theGeneration = ?"), {next});
    // When no row was updated the table is empty, so the first row is inserted.
    if (q.numRowsAffected() <= 0)
        Sql::exec(QStringLiteral("INSERT INTO SBookGeneration (theGeneration) VALUES (?)"), {next});
    // This workstation adopts the new value, so its own change does not count as a replacement.
    g_generation = next;
}

qint64 Database::knownGeneration() { return g_generation; }
void Database::setKnownGeneration(qint64 generation) { g_generation = generation; }

// Empty when not on a server, so file users see no note.
QString Database::workstationsNote()
{
    if (!onServer())
        return {};
    const QStringList others = Dialect::otherWorkstations();
    if (others.isEmpty())
        return QStringLiteral("\n目前没有其他工作站连接着该数据库。");
    return QStringLiteral("\n目前连接着该数据库的其他工作站：%1\n"
                          "它们在下一次操作时会得到通知，须重新启动本软件，之前未保存的单据不能再保存。"
                          "请先让它们保存好正在录入的单据。")
        .arg(others.join(QStringLiteral("、")));
}

// Empty when neither a server nor a file is open.
QString Database::booksName()
{
    if (onServer())
        return QStringLiteral("数据库：%1").arg(g_opened.shortName());
    return g_file.isEmpty() ? QString() : QStringLiteral("数据库：%1").arg(QDir::toNativeSeparators(g_file));
}

// Gives callers outside this file the same reason texts used when opening a file.
QString Database::fileErrorReason(const QSqlError &error) { return reasonFor(error); }
