#pragma once
// The program's one database connection (Qt's default connection, driver QSQLITE).
#include <QString>

class Database
{
public:
    struct Result
    {
        bool ok = false;
        QString message;   // for the user: names the file and the reason
    };

    // Opens <appPath>Data/db.edb. A missing file is created, with every table and the
    // initial rows, when its folder exists; an existing file is opened and never altered.
    static Result openAppDatabase(const QString &appPath);

    // Opens the given file; createIfMissing as above.
    static Result open(const QString &file, bool createIfMissing = true);

    static void close();
    static bool isOpen();
    static QString filePath();

    // Creates a new database file at the path (which must not exist). The file appears
    // only when it is complete: it is built under a temporary name and renamed.
    static Result create(const QString &file);

    static QString relativeFile() { return QStringLiteral("Data/db.edb"); }
};
