#include "storage/server_dump.h"

#include <QCollator>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

namespace ServerDump {

namespace {

std::optional<QStringList> g_folders;

// A libpq connection string value: quoted, with \ and ' escaped, so that any database,
// host or user name is taken as it is.
QString quoted(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// The connection without the password, for --dbname.
QString connection(const ServerSettings &s)
{
    QStringList parts{QStringLiteral("dbname=") + quoted(s.database), QStringLiteral("port=") + QString::number(s.port)};
    if (!s.host.isEmpty())
        parts.append(QStringLiteral("host=") + quoted(s.host));
    if (!s.user.isEmpty())
        parts.append(QStringLiteral("user=") + quoted(s.user));
    return parts.join(QLatin1Char(' '));
}

struct Outcome
{
    bool ok = false;
    QString output;   // standard output, when kept
    QString error;    // the program's own error text
};

// Runs a client program to its end. `server` (may be null) gives the password through the
// environment; the program fails instead of asking for one, and gives up on a server that
// does not answer within 15 seconds. `sessionOptions` ("-c name=value") go to the server
// after any the user set in PGOPTIONS.
Outcome run(const QString &name, const QStringList &arguments, const ServerSettings *server, bool keepOutput,
            const QString &sessionOptions = {})
{
    Outcome out;
    const QString program = toolPath(name);
    if (program.isEmpty()) {
        out.error = missingTools({name});
        return out;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (server && !server->password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), server->password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    if (!sessionOptions.isEmpty()) {
        const QString options = env.value(QStringLiteral("PGOPTIONS"));
        env.insert(QStringLiteral("PGOPTIONS"), options.isEmpty() ? sessionOptions : options + QLatin1Char(' ') + sessionOptions);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    if (!keepOutput)
        p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, arguments);
    if (!p.waitForStarted(-1)) {
        out.error = QStringLiteral("无法运行 %1：%2").arg(QDir::toNativeSeparators(program), p.errorString());
        return out;
    }
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (keepOutput)
        out.output = QString::fromUtf8(p.readAllStandardOutput());
    out.error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    out.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!out.ok && out.error.isEmpty())
        out.error = p.exitStatus() == QProcess::NormalExit
                        ? QStringLiteral("%1 失败（退出码 %2）。").arg(name).arg(p.exitCode())
                        : QStringLiteral("%1 异常终止。").arg(name);
    if (out.ok)
        out.error.clear();   // warnings of a run that succeeded
    return out;
}

} // namespace

void setToolFolders(const QStringList &folders)
{
    if (folders.isEmpty())
        g_folders.reset();
    else
        g_folders = folders;
}

QString toolPath(const QString &name)
{
    if (g_folders)
        return QStandardPaths::findExecutable(name, *g_folders);
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    // Debian installs each server version's programs in a folder of its own.
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), [&](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
    for (const QString &v : versions) {
        const QString path = QStandardPaths::findExecutable(name, {root.filePath(v + QStringLiteral("/bin"))});
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QString missingTools(const QStringList &names)
{
    QStringList missing;
    for (const QString &name : names)
        if (toolPath(name).isEmpty())
            missing.append(name);
    if (missing.isEmpty())
        return {};
    return QStringLiteral("本机没有找到 PostgreSQL 的备份程序 %1，无法备份或恢复服务器上的数据库。"
                          "请安装 postgresql-client 软件包（Debian/Ubuntu：apt-get install postgresql-client）后再试。")
        .arg(missing.join(QStringLiteral("、")));
}

QString dump(const ServerSettings &server, const QString &file)
{
    return run(QStringLiteral("pg_dump"),
               {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                QStringLiteral("--file=") + QDir::toNativeSeparators(file), QStringLiteral("--dbname=") + connection(server)},
               &server, false)
        .error;
}

QStringList tables(const QString &file, QString *reason)
{
    const QString native = QDir::toNativeSeparators(file);
    // The table of contents is at the start of the file; the data blocks are read only by
    // a full pass, which writes the statements to nowhere.
    Outcome list = run(QStringLiteral("pg_restore"), {QStringLiteral("--list"), native}, nullptr, true);
    if (list.ok) {
        const Outcome whole = run(QStringLiteral("pg_restore"), {QStringLiteral("--file=") + QProcess::nullDevice(), native},
                                  nullptr, false);
        if (!whole.ok)
            list = whole;
    }
    *reason = list.error;
    if (!list.ok)
        return {};
    // Entries read "<id>; <oid> <oid> TABLE <schema> <name> <owner>".
    static const QRegularExpression table(QStringLiteral("^\\d+; \\d+ \\d+ TABLE (\\S+) (\\S+)"),
                                          QRegularExpression::MultilineOption);
    QStringList out;
    for (auto it = table.globalMatch(list.output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) != QLatin1String("DATA"))
            out.append(m.captured(2).toLower());
    }
    return out;
}

QString restore(const ServerSettings &server, const QString &file)
{
    // A workstation in the middle of a long read holds its tables; the restore waits for
    // it a minute at most, then fails and changes nothing.
    return run(QStringLiteral("pg_restore"),
               {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
                QStringLiteral("--no-owner"), QStringLiteral("--no-password"),
                QStringLiteral("--dbname=") + connection(server), QDir::toNativeSeparators(file)},
               &server, false, QStringLiteral("-c lock_timeout=60000"))
        .error;
}

} // namespace ServerDump
