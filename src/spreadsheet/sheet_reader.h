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

} // namespace SheetReader
