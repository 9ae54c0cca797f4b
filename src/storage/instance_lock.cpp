#include "storage/instance_lock.h"
#include "storage/database.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

const QString LockName = QStringLiteral("qovra");

// A piece of a file name made of a host, port or database name.
QString namePart(const QString &text)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    QString part = text;
    part.replace(unsafe, QStringLiteral("_"));
    return part.isEmpty() ? QStringLiteral("local") : part;
}

} // namespace

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;

QString InstanceLock::path(const QString &dataFolder, const ServerSettings &server)
{
    const QString data = QDir(dataFolder).filePath(QStringLiteral("Data"));
    if (server.isSet()) {
        // Per user and computer: other users and other computers on the same server database
        // are further workstations, not a second copy.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString folder = !runtime.isEmpty() && QFileInfo(runtime).isDir()
            ? QDir(runtime).filePath(QStringLiteral("helan-jxc"))
            : data;
        return QDir(folder).filePath(QStringLiteral("%1-%2-%3-%4.lock")
                                         .arg(LockName, namePart(server.host), QString::number(server.port),
                                              namePart(server.database)));
    }
    // A data folder on a network share may be used by a few computers at once, each its own
    // workstation: there the lock keeps out a second copy on the same computer only.
    if (Database::isNetworkFileSystem(Database::fileSystemType(QDir(data).filePath(QStringLiteral("db.edb")))))
        return QDir(data).filePath(QStringLiteral("%1-%2.lock").arg(LockName, namePart(QSysInfo::machineHostName())));
    return QDir(data).filePath(LockName + QStringLiteral(".lock"));
}

bool InstanceLock::tryLock(const QString &file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    m_lock = std::make_unique<QLockFile>(file);
    // Never stale by age (a run may last for days); stale only when its process is gone.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}
