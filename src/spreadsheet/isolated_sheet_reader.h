#pragma once
// Reads a spreadsheet file in a short-lived child process: the program starts itself with
// "--read-sheet FILE [SHEET]", the child reads the sheet with SheetReader and writes the
// cells to its standard output, and the program takes them from the pipe. A file that makes
// a reader crash, run on or answer without end costs the child only: it is reported as
// "文件无法读取" with the reason, and the program goes on.
//
// The answer is length-prefixed, every number an unsigned 32-bit little-endian integer:
//   "HLSHEET1", status, reason (length, UTF-8 bytes), row count,
//   per row: cell count, per cell: length, UTF-8 bytes.
#include "spreadsheet/sheet_table.h"

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace IsolatedSheetReader {

inline constexpr char option[] = "--read-sheet";

// Reads the sheet of the file in a child process. Waits at most limits().timeout, keeping
// the event loop going (user input excluded).
SheetReadResult read(const QString &path, const QString &sheet = QStringLiteral("Sheet1"));

// The child's side: reads the sheet and writes the answer to out. Returns the exit code.
int childMain(const QString &path, const QString &sheet, std::FILE *out = stdout);

QByteArray encode(const SheetReadResult &result);
// False when the bytes are no whole answer.
bool decode(const QByteArray &bytes, SheetReadResult *result);

// The executable started as the child: by default "helan_jxc" beside the running program,
// which the program itself sets to its own file.
void setProgram(const QString &program);
QString program();

struct Limits
{
    int timeoutMs = 30'000;
    qint64 maxAnswer = 512LL * 1024 * 1024;
};
Limits limits();
void setLimits(const Limits &limits);

} // namespace IsolatedSheetReader
