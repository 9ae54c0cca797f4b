#pragma once
// Where the shop's database lives when several workstations share it: a PostgreSQL
// server. Read from db.ini beside the program, section [server] (host, port, database,
// user, password); the command-line options --db-host=, --db-port=, --db-name=,
// --db-user= and --db-password= set the same values and win over the file. Without a
// database name the program uses its embedded database file, as always.
#include <QString>
#include <QStringList>

struct ServerSettings
{
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;

    bool isSet() const { return !database.isEmpty(); }
    // "服务器 host:port 上的数据库 name", for messages.
    QString describe() const;

    static QString iniName() { return QStringLiteral("db.ini"); }
    static ServerSettings fromIni(const QString &file);
    // The settings as a connection string "host=... port=... dbname=... user=...
    // password=..." (values without spaces), and back.
    QString conninfo() const;
    static ServerSettings fromConninfo(const QString &conninfo);
    // db.ini in the program folder, then the command line over it.
    static ServerSettings forRun(const QString &programFolder, const QStringList &arguments);
};
