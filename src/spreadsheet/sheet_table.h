#pragma once
// The cells of one spreadsheet sheet as texts, as the imports read them: row 0 holds the
// column titles. Numbers are their shortest decimal text ("12.5", "100"), dates
// "yyyy-mm-dd", times "hh:mm:ss", dates with times "yyyy-mm-dd hh:mm:ss", empty cells "".
// A row ends at its last non-empty cell; rows after the last non-empty row are not kept,
// empty rows in between are.
#include <QList>
#include <QString>
#include <QStringList>

struct SheetTable
{
    QList<QStringList> rows;
    int columnCount = 0;
    qsizetype cellCount = 0;

    QString cell(int row, int column) const { return rows.value(row).value(column); }
    // The column headed so in row 0 (blanks around titles ignored), -1 when none is.
    int column(const QString &title) const;
    // Places a cell, widening the table; used by the readers. False when the table would
    // pass maxCells cells (counting the empty ones before a cell in its row).
    bool set(int row, int column, const QString &text);
    static constexpr qsizetype maxCells = 10'000'000;
    static constexpr int maxRows = 1'048'576, maxColumns = 16'384;   // the largest sheet there is
    // Drops trailing empty rows.
    void trim();
};

struct SheetReadResult
{
    enum Status { Ok, CannotRead, NoSheet };
    Status status = CannotRead;
    QString reason;     // why the file could not be read (CannotRead)
    SheetTable table;
};
