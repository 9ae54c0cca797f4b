#include "storage/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString withSlash(const QString &folder)
{
    QString f = QDir::cleanPath(folder);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

// Writable in fact, not only by its mode bits: the super-user passes every access test,
// and a read-only mount fails only on the write itself.
bool canWriteIn(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return false;
    if (!(info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        return false;   // no write bit at all: meant to be read-only, even for the super-user
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

} // namespace

QString AppPaths::programFolder()
{
    return withSlash(QDir(QCoreApplication::applicationDirPath()).absolutePath());
}

bool AppPaths::isPortable(const QString &programFolder)
{
    const QString data = QDir(programFolder).filePath(QStringLiteral("Data"));
    return QFileInfo(data).isDir() && canWriteIn(programFolder) && canWriteIn(data);
}

QString AppPaths::dataFolder(const QString &programFolder)
{
    if (isPortable(programFolder))
        return withSlash(programFolder);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (user.isEmpty() || !QDir().mkpath(QDir(user).filePath(QStringLiteral("Data"))))
        return {};
    return withSlash(user);
}

QString AppPaths::helpFile(const QString &programFolder)
{
    const QString beside = QDir(programFolder).filePath(QStringLiteral("help/index.html"));
    if (QFileInfo::exists(beside))
        return beside;
    // Installed: <prefix>/bin/helan_jxc and <prefix>/share/helan-jxc/help/index.html.
    const QString shared = QDir(programFolder).filePath(QStringLiteral("../share/helan-jxc/help/index.html"));
    if (QFileInfo::exists(shared))
        return QDir::cleanPath(shared);
    return beside;
}
