/*
 * Works out which PostgreSQL server to use. lookup() goes through iniFiles() in order, reads the
 * first db.ini that exists with fromIni(), and then lets command-line options replace fields one
 * at a time. fromIni() runs every check but keeps only the first problem it finds. If there is any
 * problem, it returns default settings, so a faulty file never gives partly filled settings.
 * conninfo() and fromConninfo() turn the settings into a string of space-separated key=value pairs
 * and back again.
 */
#include "storage/server_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// These are the only keys allowed in [server]; fromIni() reports any other key, listing these as
// the usable ones.
const QStringList Keys = {QStringLiteral("host"), QStringLiteral("port"), QStringLiteral("database"),
                          QStringLiteral("user"), QStringLiteral("password")};

QStringList g_configFoldersForTests;
// This flag separates "no override" from an empty override list: with an empty list set, only the
// program folder is searched.
bool g_configFoldersSet = false;

} // namespace

QString ServerSettings::describe() const
{
    const QString where = host.isEmpty() ? QStringLiteral("本机") : host;
    return QStringLiteral("服务器 %1:%2 上的数据库 %3").arg(where).arg(port).arg(database);
}

QString ServerSettings::shortName() const
{
    return QStringLiteral("%1/%2").arg(host.isEmpty() ? QStringLiteral("localhost") : host, database);
}

ServerSettings ServerSettings::fromIni(const QString &file, QString *fault)
{
    ServerSettings s;
    QString problem;
    // Only the first fault is kept. The checks run in this order: not a file, not readable,
    // format, keys outside a section, sections, keys, port, missing host or database.
    const auto report = [&](const QString &text) {
        if (problem.isEmpty())
            problem = text;
    };
    const QFileInfo info(file);
    // Opening the file once lets an unreadable file get its own message before QSettings parses
    // it.
    QFile probe(file);
    if (!info.isFile()) {
        report(QStringLiteral("这不是一个文件。"));
    } else if (!probe.open(QIODevice::ReadOnly)) {
        report(QStringLiteral("无法读取该文件（没有读取权限）。"));
    } else {
        probe.close();
        QSettings ini(file, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError)
            report(QStringLiteral("文件格式有误，应为 [server] 一节加上 名称=值 的各行。"));
        const QStringList groups = ini.childGroups();
        for (const QString &key : ini.childKeys())   // lines before any section
            report(QStringLiteral("设置项 %1 不在 [server] 一节中。").arg(key));
        for (const QString &group : groups)
            if (group != QLatin1String("server"))
                report(groups.contains(QStringLiteral("server"))
                           ? QStringLiteral("未知的一节 [%1]，只应有 [server] 一节。").arg(group)
                           : QStringLiteral("没有 [server] 一节（文件中写的是 [%1]）。").arg(group));
        if (groups.isEmpty())
            report(QStringLiteral("没有 [server] 一节。"));
        ini.beginGroup(QStringLiteral("server"));
        for (const QString &key : ini.allKeys()) {
            if (!Keys.contains(key))
                report(QStringLiteral("未知的设置项 %1（可用的设置项：%2）。").arg(key, Keys.join(QStringLiteral("、"))));
            else if (ini.value(key).userType() == QMetaType::QStringList)
                report(QStringLiteral("设置项 %1 的值含有逗号，请用双引号把整个值括起来。").arg(key));
        }
        s.host = ini.value(QStringLiteral("host")).toString().trimmed();
        s.database = ini.value(QStringLiteral("database")).toString().trimmed();
        s.user = ini.value(QStringLiteral("user")).toString().trimmed();
        // The password is not trimmed, so spaces at its ends stay part of it.
        s.password = ini.value(QStringLiteral("password")).toString();
        const QString port = ini.value(QStringLiteral("port")).toString().trimmed();
        // An empty or absent port keeps the default 5432. A port such as "54x" or "70000" is
        // reported.
        if (!port.isEmpty()) {
            bool ok = false;
            s.port = port.toInt(&ok);
            if (!ok || s.port < 1 || s.port > 65535)
                report(QStringLiteral("端口 port=%1 不是 1 到 65535 之间的数字。").arg(port));
        }
        // Host and database are required only when there is a [server] section; a missing section
        // has already been reported above.
        if (groups.contains(QStringLiteral("server"))) {
            if (s.host.isEmpty())
                report(QStringLiteral("缺少服务器地址（host=）。"));
            if (s.database.isEmpty())
                report(QStringLiteral("缺少数据库名称（database=）。"));
        }
    }
    if (fault)
        *fault = problem;
    // On any fault the caller gets default settings, and isSet() is false for those.
    return problem.isEmpty() ? s : ServerSettings();
}

QString ServerSettings::conninfo() const
{
    QStringList parts;
    if (!host.isEmpty())
        parts.append(QStringLiteral("host=") + host);
    parts.append(QStringLiteral("port=") + QString::number(port));
    parts.append(QStringLiteral("dbname=") + database);
    if (!user.isEmpty())
        parts.append(QStringLiteral("user=") + user);
    if (!password.isEmpty())
        parts.append(QStringLiteral("password=") + password);
    // Values are not quoted, so a value containing a space does not survive fromConninfo().
    return parts.join(QLatin1Char(' '));
}

ServerSettings ServerSettings::fromConninfo(const QString &conninfo)
{
    ServerSettings s;
    for (const QString &pair : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        // Only the first '=' splits the pair: "password=a=b" gives the password "a=b".
        const QString value = pair.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("user"))
            s.user = value;
        else if (key == QLatin1String("password"))
            s.password = value;
        else if (key == QLatin1String("dbname"))
            s.database = value;
    }
    return s;
}

void ServerSettings::setConfigFoldersForTests(const QStringList &folders)
{
    g_configFoldersForTests = folders;
    g_configFoldersSet = true;
}

QStringList ServerSettings::iniFiles(const QString &programFolder)
{
    QStringList folders;
    if (g_configFoldersSet) {
        folders = g_configFoldersForTests;
    } else {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (!config.isEmpty())
            folders.append(QDir(config).filePath(QStringLiteral("helan-jxc")));
        folders.append(QStringLiteral("/etc/helan-jxc"));
    }
    // The program folder is always searched last, even when test folders are set.
    folders.append(programFolder);
    QStringList files;
    for (const QString &folder : folders)
        files.append(QDir::cleanPath(QDir(folder).filePath(iniName())));
    return files;
}

ServerSettings::Lookup ServerSettings::lookup(const QString &programFolder, const QStringList &arguments)
{
    Lookup found;
    // Only the first existing file counts. If it is faulty, lookup() returns at once with the
    // error, without trying later files or the command-line options.
    for (const QString &file : iniFiles(programFolder)) {
        if (!QFileInfo::exists(file))
            continue;
        found.file = file;
        QString fault;
        found.settings = fromIni(file, &fault);
        if (!fault.isEmpty()) {
            found.error = QStringLiteral("数据库设置文件有误：\n%1\n\n%2\n\n请改正该文件；若本机只使用自己的数据库文件，请删除它。")
                              .arg(QDir::toNativeSeparators(file), fault);
            return found;
        }
        // The warning is only given when the file holds a password and other users can read the
        // file.
        if (!found.settings.password.isEmpty() && (QFileInfo(file).permissions() & QFileDevice::ReadOther))
            found.warning =
                QStringLiteral("数据库设置文件 %1 中的密码其他用户也能读取。\n\n"
                               "请让只有使用本软件的用户能读取它，例如：\n  chmod 600 %1\n"
                               "（/etc 下的文件：chmod 640，并把文件的组设为使用本软件的用户组）；\n"
                               "或把密码从该文件中删去，写进 PostgreSQL 的密码文件 ~/.pgpass（权限 600）。")
                    .arg(QDir::toNativeSeparators(file));
        break;
    }
    ServerSettings &s = found.settings;
    // Options are applied in order, so when an option repeats, the last one wins. A bad --db-port
    // sets the error, and a later valid one does not clear it.
    for (const QString &a : arguments) {
        const auto take = [&a](const char *option, QString *into) {
            const QString prefix = QString::fromLatin1(option) + QLatin1Char('=');
            if (!a.startsWith(prefix))
                return false;
            *into = a.mid(prefix.size());
            return true;
        };
        QString port;
        if (take("--db-port", &port)) {
            bool ok = false;
            s.port = port.toInt(&ok);
            if (!ok || s.port < 1 || s.port > 65535)
                found.error = QStringLiteral("命令行选项 --db-port=%1 不是 1 到 65535 之间的数字。").arg(port);
        } else if (!take("--db-host", &s.host) && !take("--db-name", &s.database) && !take("--db-user", &s.user)) {
            take("--db-password", &s.password);
        }
    }
    return found;
}
