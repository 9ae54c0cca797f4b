#pragma once
// The program's one database connection (Qt's default connection, driver QSQLITE).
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

    // Opens <appPath>Data/db.edb. A missing file is created, with every table and the
    // initial rows, when its folder exists; an existing file made before an index was
    // added to the schema gets that index (addMissingIndexes), its data never altered.
    static Result openAppDatabase(const QString &appPath);

    // Creates the schema's indexes the open database lacks, in one transaction; returns
    // how many. A file that cannot be written is left as it is (its queries are slower).
    static int addMissingIndexes();

    // Opens the given file; createIfMissing as above.
    static Result open(const QString &file, bool createIfMissing = true);

    static void close();
    static bool isOpen();
    static QString filePath();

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
};
