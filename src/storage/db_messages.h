#pragma once
// The one place that turns a database error into a message people can read: what
// happened and what to do, in Chinese. The technical text (the driver's and the server's
// own words, the statement) goes to the log file in the data folder, not into the message.
#include <QString>
#include <QStringList>

class QSqlError;

namespace DbMessages {

// What went wrong, as far as the person at the keyboard needs to know.
enum class Fault {
    Other,            // anything else: the server's short reason is kept in the message
    Refused,          // no server answers at the address, or it refused the connection
    Gone,             // the connection broke off (server stopped or restarted, network cut)
    Authentication,   // user name or password wrong, or this computer not let in
    NoDatabase,       // the server has no database of that name
    LockTimeout,      // another workstation held the write lock longer than a save waits
    DiskFull,         // the disk of the database is full
    NoCitext,         // the server lacks the citext extension the tables need
};

Fault classify(const QSqlError &e);

// The message for the error met running `statement` (empty for a connection); writes the
// technical text to the log.
QString forError(const QSqlError &e, const QString &statement = {});
// The message for a fault; `detail` is the server's short reason, used for Fault::Other.
QString text(Fault fault, const QString &detail = {});
// Another workstation holds the write lock: `holder` names it ("user@computer", empty
// when unknown), `action` says what it does ("保存", "恢复数据", ...).
QString lockTimeout(const QString &holder, const QString &action);

// The log: <folder>helan-jxc.log. Until a folder is set nothing is written.
void setLogFolder(const QString &folder);
QString logFile();
// The log of `folder` and the previous one it keeps when it grows too large.
QStringList logFiles(const QString &folder);
void log(const QString &technical);

} // namespace DbMessages
