#pragma once
// At most one running copy of the program works on one database at a time. The lock lies
// where the database is: in the data folder's Data folder, beside db.edb, or, for a
// database on a server, in the user's runtime folder under the server's and database's
// name. Copies on other data folders (another user's, a portable copy beside an installed
// one) run side by side. A lock left by a copy that crashed names a process that no
// longer exists and is taken over.
#include "storage/server_settings.h"

#include <QString>
#include <memory>

class QLockFile;

class InstanceLock
{
public:
    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // The lock file of a run on `dataFolder` (with or without its trailing separator) or,
    // when `server` names a database, on that server database.
    static QString path(const QString &dataFolder, const ServerSettings &server);

    // Takes the lock at `file` (making its folder); false when another running copy holds it.
    bool tryLock(const QString &file);

private:
    std::unique_ptr<QLockFile> m_lock;
};
