#pragma once
// helan_jxc --check [PATH] [--db-host=... --db-name=...]: runs the consistency check and
// prints the report, answering with the exit code a script tests: 0 when every rule holds,
// 1 when a rule breaks, 2 when the database cannot be opened or read. PATH names a
// database file; without it the check runs on the database the program itself would open
// (the server of the --db-* options or of db.ini, else the data folder's file). A server
// backup file is not checked as it stands: the answer says how to check it.
#include <QStringList>
#include <cstdio>

namespace CheckCommand {

int run(const QStringList &arguments, std::FILE *out, std::FILE *err);

} // namespace CheckCommand
