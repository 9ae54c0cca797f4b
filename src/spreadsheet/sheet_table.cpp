/*
 * Builds the sheet table cell by cell for the readers, counting every stored cell, including the
 * empty padding before a cell in its row, against maxCells.
 */
#include "spreadsheet/sheet_table.h"

int SheetTable::column(const QString &title) const
{
    const QStringList head = rows.value(0);
    for (int i = 0; i < head.size(); ++i)
        if (head.at(i).trimmed() == title)
            return i;
    return -1;
}

bool SheetTable::set(int row, int column, const QString &text)
{
    // Empty texts are never stored, so each row ends at its last non-empty cell.
    if (text.isEmpty())
        return true;
    if (row < 0 || column < 0 || row >= maxRows || column >= maxColumns)
        return false;
    if (rows.size() <= row)
        rows.resize(row + 1);
    QStringList &r = rows[row];
    if (r.size() <= column) {
        // For example, setting column 5 in an empty row adds 6 to the count.
        cellCount += column + 1 - r.size();
        if (cellCount > maxCells)
            return false;
    }
    while (r.size() < column)
        r.append(QString());
    if (r.size() == column)
        r.append(text);
    else
        r[column] = text;
    columnCount = qMax(columnCount, column + 1);
    return true;
}

void SheetTable::trim()
{
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
}
