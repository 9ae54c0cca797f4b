#include "storage/server_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString ServerSettings::describe() const
{
    const QString where = host.isEmpty() ? QStringLiteral("本机") : host;
    return QStringLiteral("服务器 %1:%2 上的数据库 %3").arg(where).arg(port).arg(database);
}

ServerSettings ServerSettings::fromIni(const QString &file)
{
    ServerSettings s;
    if (!QFileInfo(file).isFile())
        return s;
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("server"));
    s.host = ini.value(QStringLiteral("host")).toString().trimmed();
    s.port = ini.value(QStringLiteral("port"), 5432).toInt();
    s.database = ini.value(QStringLiteral("database")).toString().trimmed();
    s.user = ini.value(QStringLiteral("user")).toString().trimmed();
    s.password = ini.value(QStringLiteral("password")).toString();
    return s;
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
    return parts.join(QLatin1Char(' '));
}

ServerSettings ServerSettings::fromConninfo(const QString &conninfo)
{
    ServerSettings s;
    for (const QString &pair : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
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

ServerSettings ServerSettings::forRun(const QString &programFolder, const QStringList &arguments)
{
    ServerSettings s = fromIni(QDir(programFolder).filePath(iniName()));
    for (const QString &a : arguments) {
        const auto take = [&a](const char *option, QString *into) {
            const QString prefix = QString::fromLatin1(option) + QLatin1Char('=');
            if (!a.startsWith(prefix))
                return false;
            *into = a.mid(prefix.size());
            return true;
        };
        QString port;
        if (take("--db-port", &port))
            s.port = port.toInt();
        else if (!take("--db-host", &s.host) && !take("--db-name", &s.database) && !take("--db-user", &s.user))
            take("--db-password", &s.password);
    }
    if (s.port <= 0)
        s.port = 5432;
    return s;
}
