#pragma once
// Reads one sheet of a spreadsheet file into a SheetTable: .xlsx through libzip and Qt's
// XML stream reader (workbook, relationships, shared strings, styles for dates, the sheet),
// .xls through FreeXL. The kind is told by the file's first bytes, not by its name.
// Nothing in a file can make the readers run without bound: parts are read up to a size
// limit and the table up to SheetTable::maxCells.
#include "spreadsheet/sheet_table.h"

#include <QByteArray>
#include <QString>

namespace SheetReader {

SheetReadResult readFile(const QString &path, const QString &sheet = QStringLiteral("Sheet1"));
SheetReadResult readXlsx(const QByteArray &data, const QString &sheet = QStringLiteral("Sheet1"));
SheetReadResult readXls(const QString &path, const QString &sheet = QStringLiteral("Sheet1"));

// The shortest decimal text that reads back as the same number, never with an exponent
// ("12.5", "100", "0.1"); "-0" is "0".
QString numberText(double value);
// A spreadsheet day number as "yyyy-mm-dd" (1900 or 1904 date system); empty when out of range.
QString serialDate(double serial, bool from1904 = false);
// The time of day of a day number, to the nearest second, as "hh:mm:ss"; empty when negative.
QString serialTime(double serial);
// Date and time of a day number, "yyyy-mm-dd hh:mm:ss", to the nearest second (a time that
// rounds up to midnight is the next day's 00:00:00); empty when out of range.
QString serialDateTime(double serial, bool from1904 = false);

} // namespace SheetReader
