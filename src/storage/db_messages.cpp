/*
 * Turns a QSqlError into a Fault, then into a Chinese message for the user, while the raw details
 * go to a log file. forError runs the whole path: classify picks the fault, log writes the
 * technical text, and text builds the message, to which logNote adds the log's path. Until
 * setLogFolder is called nothing is logged and no path is added.
 */
#include "storage/db_messages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>

namespace DbMessages {

namespace {

// While this stays empty, logFile is empty, log writes nothing and messages carry no note.
QString g_logFolder;

// Over this size the log starts again, keeping the previous one as helan-jxc.log.1.
constexpr qint64 LogLimit = 1024 * 1024;

// Case-insensitive substring test: true as soon as any piece occurs in text.
bool hasAny(const QString &text, std::initializer_list<const char *> pieces)
{
    for (const char *p : pieces)
        if (text.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

QString logNote()
{
    return g_logFolder.isEmpty() ? QString()
                                 : QStringLiteral("\n\n（详细情况已记入日志文件 %1）").arg(QDir::toNativeSeparators(logFile()));
}

} // namespace

// Checks run in order and the first match wins: a text naming both a lock timeout and a lost
// connection counts as LockTimeout.
Fault classify(const QSqlError &e)
{
    const QString state = e.nativeErrorCode();
    const QString words = e.databaseText() + QLatin1Char('\n') + e.driverText();
    // The server gives five-character SQLSTATE codes; the file gives SQLite's result code
    // (at most four digits).
    bool numeric = false;
    // "261" is numeric and short, so it is taken as SQLite's; "53100" is numeric too but five
    // characters long, so it goes on to the server checks.
    const int code = state.toInt(&numeric);
    const bool sqlite = numeric && state.size() <= 4;
    if (sqlite) {
        // Extended SQLite result codes keep the primary code in the low byte: 261 & 0xff is 5, so
        // it counts as busy like a plain 5.
        switch (code & 0xff) {
        case 5:  // SQLITE_BUSY
        case 6:  // SQLITE_LOCKED
            return Fault::LockTimeout;
        case 13: // SQLITE_FULL
            return Fault::DiskFull;
        default:
            return Fault::Other;
        }
    }
    // Each server fault matches on its SQLSTATE or, when the code is missing, on words of the
    // texts.
    if (state == QLatin1String("55P03") || hasAny(words, {"lock timeout"}))
        return Fault::LockTimeout;
    if (state == QLatin1String("53100") || hasAny(words, {"No space left on device"}))
        return Fault::DiskFull;
    if (hasAny(words, {"\"citext\"", "citext.control"}))
        return Fault::NoCitext;
    if (state == QLatin1String("28P01") || state == QLatin1String("28000")
        || hasAny(words, {"authentication failed", "no pg_hba.conf entry", "no password supplied",
                          "password authentication", "role \""}))
        return Fault::Authentication;
    // Both pieces must appear, since "does not exist" alone would also match errors about other
    // missing objects.
    if (state == QLatin1String("3D000") || (hasAny(words, {"database \""}) && hasAny(words, {"does not exist"})))
        return Fault::NoDatabase;
    if (state.startsWith(QLatin1String("57P")) || state.startsWith(QLatin1String("08"))
        || hasAny(words, {"terminating connection", "server closed the connection", "no connection to the server",
                          "connection to server was lost", "could not receive data", "could not send data",
                          "connection has been closed", "SSL SYSCALL"}))
        return Fault::Gone;
    // Tried only after every other server check fails to match.
    if (hasAny(words, {"Connection refused", "could not connect", "could not translate host name", "timeout expired",
                       "No route to host", "Network is unreachable", "is the server running", "Unable to connect",
                       "No such file or directory"}))
        return Fault::Refused;
    return Fault::Other;
}

QString text(Fault fault, const QString &detail)
{
    switch (fault) {
    case Fault::Refused:
        return QStringLiteral("无法连接数据库服务器：服务器没有应答，或拒绝了连接。\n"
                              "请确认服务器电脑已开机、PostgreSQL 正在运行、网络畅通，"
                              "并检查 db.ini 中的服务器地址 host 和端口 port。");
    case Fault::Gone:
        return QStringLiteral("数据库连接已断开（服务器可能已停止或重新启动，或网络中断）。本次操作没有完成，"
                              "已做的改动全部撤销。\n请确认服务器正在运行、网络畅通后重新操作，软件会自动重新连接数据库。");
    case Fault::Authentication:
        return QStringLiteral("数据库服务器拒绝了登录：用户名或密码不对，或服务器不允许这台电脑连接。\n"
                              "请检查 db.ini（或 PostgreSQL 密码文件 ~/.pgpass）中的 user 和 password，"
                              "并请管理员检查服务器的 pg_hba.conf。");
    case Fault::NoDatabase:
        return QStringLiteral("数据库服务器上没有这个数据库。\n请检查 db.ini 中的数据库名称 database，"
                              "或请管理员先在服务器上建立它。");
    case Fault::LockTimeout:
        return lockTimeout({}, QStringLiteral("保存"));
    case Fault::DiskFull:
        return QStringLiteral("数据库所在的磁盘已满，本次操作没有保存，已做的改动全部撤销。\n"
                              "请清理磁盘空间（服务器上的数据库请管理员扩充服务器的磁盘）后再试。");
    case Fault::NoCitext:
        return QStringLiteral("数据库服务器缺少 citext 扩展（不区分大小写的文字类型），无法建立或使用本软件的表。\n"
                              "请管理员在服务器上安装 PostgreSQL 的附加模块（Debian：postgresql-contrib，"
                              "新版本已含在 postgresql 中），再在该数据库中执行 CREATE EXTENSION citext;");
    case Fault::Other:
        break;
    }
    // Reached for Fault::Other only; an empty detail leaves just the prefix.
    return QStringLiteral("数据库操作失败：%1").arg(detail.trimmed());
}

QString lockTimeout(const QString &holder, const QString &action)
{
    const QString who = holder.isEmpty() ? QStringLiteral("其他工作站") : QStringLiteral("其他工作站（%1）").arg(holder);
    return QStringLiteral("%1正在%2…本次操作等候 5 秒后已放弃，没有保存任何内容。\n"
                          "单据仍在屏幕上，请稍后再保存一次。")
        .arg(who, action);
}

QString forError(const QSqlError &e, const QString &statement)
{
    const Fault fault = classify(e);
    // Logs first: the line holds the driver text, code and server text, then the statement on its
    // own indented line when one is given.
    log(QStringLiteral("%1 [%2] %3%4")
            .arg(e.driverText(), e.nativeErrorCode(), e.databaseText(),
                 statement.isEmpty() ? QString() : QStringLiteral("\n  statement: ") + statement));
    // The server's own words, without the driver's prefix and the statement.
    QString detail = e.databaseText().trimmed();
    if (detail.isEmpty())
        detail = e.driverText().trimmed();
    // Only the first line is kept, without a leading "ERROR:": "ERROR:  x\nDETAIL: y" becomes "x".
    detail = detail.section(QLatin1Char('\n'), 0, 0);
    if (detail.startsWith(QLatin1String("ERROR:")))
        detail = detail.mid(6).trimmed();
    return text(fault, detail) + logNote();
}

void setLogFolder(const QString &folder) { g_logFolder = folder; }

QString logFile()
{
    return g_logFolder.isEmpty() ? QString() : logFiles(g_logFolder).first();
}

QStringList logFiles(const QString &folder)
{
    // The ".1" entry is where log moves the current file once it grows past LogLimit.
    const QString file = QDir(folder).filePath(QStringLiteral("helan-jxc.log"));
    return {file, file + QStringLiteral(".1")};
}

void log(const QString &technical)
{
    const QString file = logFile();
    if (file.isEmpty())
        return;
    QFile f(file);
    // A missing file has size 0, so rotation happens only once the log passes 1 MiB. The older
    // backup is removed and the current file renamed to it, and the open below then starts a new
    // file under the same name.
    if (f.size() > LogLimit) {
        const QString previous = logFiles(g_logFolder).last();
        QFile::remove(previous);
        QFile::rename(file, previous);
    }
    // A log that cannot be opened is skipped silently, so the error is still reported.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    f.write(QStringLiteral("%1 %2\n")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), technical)
                .toUtf8());
}

} // namespace DbMessages
