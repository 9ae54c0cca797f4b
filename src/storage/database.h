#pragma once
// The program's one database connection (Qt's default connection): the embedded file
// (driver QSQLITE) or, when the shop chose one, a database server (driver QPSQL).
#include "storage/server_settings.h"

#include <QString>

class QSqlDatabase;
class QSqlError;

class Database
{
public:
    struct Result
    {
        bool ok = false;
        QString message;   // for the user: names the file and the reason
    };

    // Opens the server database chosen with useServer(), else <appPath>Data/db.edb. A
    // missing file is created, with every table and the initial rows, when its folder
    // exists. An existing database made by an earlier version of the program is first
    // brought up to date (Schema::upgrade); one made before an index was added to the
    // schema gets that index (addMissingIndexes).
    static Result openAppDatabase(const QString &appPath);

    // Creates the schema's indexes the open database lacks, in one transaction; returns
    // how many. A database that cannot be written is left as it is (its queries are slower).
    static int addMissingIndexes();

    // The server the program uses from now on (settings without a database name: the file).
    static void useServer(const ServerSettings &settings);
    static const ServerSettings &server();
    // The server database the open connection goes to, as openServer() was given it
    // (password included, for the programs that back it up); empty on the file or when
    // nothing is open.
    static ServerSettings openServerSettings();

    // Opens the server database. An empty database (no tables) gets every table and the
    // initial rows, as a new file does (unless createIfEmpty is false: then it is refused);
    // one with other tables is refused.
    static Result openServer(const ServerSettings &settings, bool createIfEmpty = true);
    // Opens the program's server connection again after it dropped, with the settings it
    // was opened with; the server session left behind (when the server still runs it, after
    // a network cut) is ended, so that its transaction is rolled back and its locks freed.
    static bool reconnectServer(QString *reason);
    // Whether the transaction `xid` of the program's connection was committed; false when it
    // was not or cannot be known. Asked after a COMMIT whose answer never came: the old
    // session is ended first, so a transaction it still held is rolled back, not pending.
    static bool wasCommitted(qint64 xid);
    // Connects to the server database without checking or creating anything.
    static bool connectServer(const ServerSettings &settings, const QString &connectionName, QString *error);

    // Opens the given file; createIfMissing as above.
    static Result open(const QString &file, bool createIfMissing = true);

    // Closes the connection; on the file the planner's statistics are first brought up to
    // date as the engine recommends (Dialect::beforeClose).
    static void close();

    // Brings the planner's statistics of `tables` (every table when empty) up to date after
    // many of their rows were written at once: an import, a restore, a data reset. A
    // database that cannot be written keeps the statistics it has.
    static void refreshStatistics(const QStringList &tables = {});
    static bool isOpen();
    // The program's connection, as it is: never opened on the way. The server driver closes
    // a connection that broke off, and a connection opened again behind the program's back
    // would be a new session without the statements and settings the program keeps for it
    // (and a ROLLBACK meant for the old one would run there); it is opened again only where
    // the program reconnects.
    static QSqlDatabase connection();
    static bool onServer();          // the open connection goes to the server
    static QString filePath();       // the open file; empty on the server
    // The books' generation: a number that a restore or a data reset moves on, so that a
    // workstation that opened the books before finds out that they were replaced
    // (booksReplaced, asked before every write) and saves nothing more into them.
    static bool booksReplaced();
    static QString booksReplacedMessage();
    // Moves the generation on inside the caller's transaction and takes the new number as
    // this workstation's own. `atLeastAbove`: the generation must end above it as well (a
    // restore brings back the older number of the backup).
    static void markBooksReplaced(qint64 atLeastAbove = -1);
    // This connection's generation (-1: not known, nothing is checked) and its setting, for
    // the restore, which replaces the table holding it.
    static qint64 knownGeneration();
    static void setKnownGeneration(qint64 generation);

    // For the questions before a restore or a data reset on the server: the other
    // workstations connected now and what happens to them; empty on the file.
    static QString workstationsNote();

    // Where the open books are, for the status bar and the start check: "数据库：host/name"
    // on the server, "数据库：<file>" on the file; empty when nothing is open.
    static QString booksName();

    // Creates a new database file at the path (which must not exist). The file appears
    // only when it is complete: it is built under a temporary name and renamed.
    static Result create(const QString &file);

    static QString relativeFile() { return QStringLiteral("Data/db.edb"); }

    // The file system of the folder that holds `file`, as the system names it ("ext4",
    // "nfs4", "cifs", ...); empty when unknown.
    static QByteArray fileSystemType(const QString &file);
    // NFS, SMB/CIFS and the other network file systems, on which the write-ahead journal's
    // shared memory does not work: a database there is opened with the rollback journal.
    static bool isNetworkFileSystem(const QByteArray &type);
    // Tests: every file counts as lying on this file system type (empty: ask the system).
    static void setFileSystemTypeForTests(const QByteArray &type);

    // Checks that every table and column of the program's schema is present in the open
    // database; returns the reason for the user, or empty. A failing query sets *error.
    static QString foreignReason(const QSqlDatabase &db, QSqlError *error);
    // The same for the table names alone (lower case), as a dump of a server database lists
    // them: the reason naming the first missing table, or empty.
    static QString missingTableReason(const QStringList &tables);
    // What an SQLite error met while reading a file means, for the user.
    static QString fileErrorReason(const QSqlError &error);
};
