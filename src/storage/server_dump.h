#pragma once
// The PostgreSQL client programs that back up and restore a server database: pg_dump
// writes the database to one file (the custom format, compressed), pg_restore reads it
// back. They run as child processes; the password goes through their environment
// (PGPASSWORD), never on a command line other users could see, and they never wait for a
// password typed on a terminal.
#include "storage/server_settings.h"

#include <QString>
#include <QStringList>

namespace ServerDump {

// The full path of pg_dump or pg_restore: the program search path first, then the
// versioned folders /usr/lib/postgresql/<version>/bin, newest first. Empty when missing.
QString toolPath(const QString &name);
// Why the named programs cannot be used (which are missing, and the package that brings
// them), or empty when every one is there.
QString missingTools(const QStringList &names);
// Tests: look for the programs only in these folders (an empty list: the usual places).
void setToolFolders(const QStringList &folders);

// Writes a dump of the server database to `file`. Returns pg_dump's own error text, or
// empty on success.
QString dump(const ServerSettings &server, const QString &file);

// Reads the whole dump (every data block, so a cut-off file is found) and returns the
// tables it holds, lower case. *reason gets pg_restore's error when the file is not a
// whole dump, else it is emptied.
QStringList tables(const QString &file, QString *reason);

// Replaces the server database's objects by those of the dump in one transaction: a
// restore that fails leaves the database as it was. Returns pg_restore's own error text,
// or empty on success.
QString restore(const ServerSettings &server, const QString &file);

} // namespace ServerDump
