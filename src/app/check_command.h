#pragma once
// helan_jxc --check PATH: runs the consistency check on the database file PATH, prints
// the report and answers with the exit code a script tests: 0 when every rule holds,
// 1 when a rule breaks, 2 when the file cannot be opened or read.
#include <QString>
#include <cstdio>

namespace CheckCommand {

int run(const QString &path, std::FILE *out, std::FILE *err);

} // namespace CheckCommand
