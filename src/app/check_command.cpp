/*
 * Decides which database the --check arguments point at, opens it, runs the consistency rules and
 * writes their report. openChosen tries, in order, an explicit file path, then server settings
 * from the options or db.ini, then the data folder's file. run reports the outcome as an exit code
 * and closes the database on every path after a successful open.
 */
#include "app/check_command.h"
#include "check/consistency_check.h"
#include "storage/app_paths.h"
#include "storage/database.h"
#include "storage/db_error.h"

#include <QDir>
#include <QFile>

namespace CheckCommand {

namespace {

void say(std::FILE *to, const QString &text)
{
    std::fprintf(to, "%s\n", text.toUtf8().constData());
}

// A backup of a server database (pg_dump's custom format) rather than a database file.
bool isServerBackup(const QString &path)
{
    QFile f(path);
    // Only five bytes are read and compared with the dump signature; a file that cannot be opened
    // counts as not a backup and is passed on to Database::open.
    return f.open(QIODevice::ReadOnly) && f.read(5) == "PGDMP";
}

Database::Result openChosen(const QStringList &arguments, std::FILE *err)
{
    QStringList paths;
    // Each argument starting with -- is an option and the rest are paths, so [a.db, --db-host=x]
    // gives one path, and the server options are then not looked at.
    for (const QString &a : arguments)
        if (!a.startsWith(QLatin1String("--")))
            paths.append(a);
    if (paths.size() > 1)
        return {false, QStringLiteral("用法：helan_jxc --check [数据库文件] [--db-host=… --db-port=… --db-name=… "
                                      "--db-user=… --db-password=…]")};
    if (!paths.isEmpty()) {
        const QString path = paths.first();
        if (isServerBackup(path))
            return {false, QStringLiteral("%1 是服务器数据库的备份（pg_dump 格式），不能直接检查。\n"
                                          "请把它恢复到一个临时数据库中再检查，例如：\n"
                                          "  createdb --template=template0 --encoding=UTF8 --locale=C helan_check\n"
                                          "  pg_restore --no-owner --dbname=helan_check %1\n"
                                          "  helan_jxc --check --db-name=helan_check\n"
                                          "检查完后删除该临时数据库：dropdb helan_check")
                               .arg(QDir::toNativeSeparators(path))};
        return Database::open(path, false);
    }
    const QString program = AppPaths::programFolder();
    const ServerSettings::Lookup config = ServerSettings::lookup(program, arguments);
    if (!config.error.isEmpty())
        return {false, config.error};
    // A lookup warning is printed on err but does not stop the check.
    if (!config.warning.isEmpty())
        say(err, config.warning);
    if (config.settings.isSet())
        return Database::openServer(config.settings, false);
    const QString data = AppPaths::dataFolder(program);
    if (data.isEmpty())
        return {false, QStringLiteral("无法确定数据文件夹。")};
    return Database::open(QDir(data).filePath(Database::relativeFile()), false);
}

} // namespace

int run(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    const Database::Result opened = openChosen(arguments, err);
    if (!opened.ok) {
        say(err, opened.message);
        return 2;
    }
    int rc = 0;
    try {
        const QList<CheckRule> rules = ConsistencyCheck::run();
        std::fputs(ConsistencyCheck::report(rules).toUtf8().constData(), out);
        // A broken rule gives 1, while a DbError thrown during the check gives 2, the same as a
        // failed open.
        rc = ConsistencyCheck::allHold(rules) ? 0 : 1;
    } catch (const DbError &e) {
        say(err, e.text());
        rc = 2;
    }
    // The report is flushed before the database is closed.
    std::fflush(out);
    Database::close();
    return rc;
}

} // namespace CheckCommand
