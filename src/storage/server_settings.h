#pragma once
// Where the shop's database lives when several workstations share it: a PostgreSQL
// server. The settings come from the command-line options --db-host=, --db-port=,
// --db-name=, --db-user= and --db-password=, over the first db.ini found (section
// [server]: host, port, database, user, password) in the user's configuration folder
// ($XDG_CONFIG_HOME/helan-jxc/db.ini), /etc/helan-jxc/db.ini, or beside the program (a
// portable copy). Without any of them the program uses its embedded database file. A
// db.ini that exists but cannot be used stops the start: it never falls back to the file.
// Without a password, the server's client library looks in the user's PostgreSQL
// password file (~/.pgpass).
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
    // "host/database", as the status bar names the books.
    QString shortName() const;

    static QString iniName() { return QStringLiteral("db.ini"); }
    // The settings of a db.ini file; *fault (when given) receives what makes it unusable,
    // empty when it is usable.
    static ServerSettings fromIni(const QString &file, QString *fault = nullptr);
    // The settings as a connection string "host=... port=... dbname=... user=...
    // password=..." (values without spaces), and back.
    QString conninfo() const;
    static ServerSettings fromConninfo(const QString &conninfo);

    // The db.ini files looked for, in order: the first that exists is read.
    static QStringList iniFiles(const QString &programFolder);

    // The settings of one run (below).
    struct Lookup;
    // The first db.ini of iniFiles(), then the command-line options over it.
    static Lookup lookup(const QString &programFolder, const QStringList &arguments);
    // Tests: the folders looked in instead of the user's configuration folder and /etc.
    static void setConfigFoldersForTests(const QStringList &folders);
};

struct ServerSettings::Lookup
{
    ServerSettings settings;
    QString file;      // the db.ini read; empty when none
    QString error;     // why the program cannot start: names the file and the fault
    QString warning;   // the file's password can be read by other users, and what to do
};
