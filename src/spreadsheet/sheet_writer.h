#pragma once
// A new .xlsx workbook with one sheet, written row by row (rows must be written in order:
// the sheet is kept on disk, not in memory, so a hundred thousand rows cost little).
// Values keep their kind: a number becomes a number cell, rounded to the four decimals the
// program stores (no binary residue such as 81.17999999999999), a text a text cell (a text
// that starts with "=" is never a formula), a date a date cell shown "yyyy-mm-dd", an empty
// or null value a blank cell that still carries its borders.
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

struct CellStyle
{
    int size = 11;
    bool bold = false;
    bool centre = false;    // horizontally and vertically
    bool border = false;    // thin continuous lines on all sides
    bool text = false;      // text number format, so the cell stays text when edited
    bool large = false;     // the title font: "宋体" 16 point
    bool date = false;      // date number format "yyyy-mm-dd"

    int key() const;
};

class SheetWriter
{
public:
    explicit SheetWriter(const QString &file);
    ~SheetWriter();
    SheetWriter(const SheetWriter &) = delete;
    SheetWriter &operator=(const SheetWriter &) = delete;

    bool ok() const { return m_sheet != nullptr; }

    void setColumnWidth(int column, double width);    // width 0 hides the column
    void write(int row, int column, const QVariant &value, const CellStyle &style);
    void writeText(int row, int column, const QString &text, const CellStyle &style);
    // A date cell (style.date is implied); a date a sheet cannot hold (before 1900) is text.
    void writeDate(int row, int column, const QDate &date, const CellStyle &style);
    void merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
               const CellStyle &style);
    void setLandscape();
    void setFooter(const QString &footer);            // Excel's codes: &C centre, &P page, &N pages

    // Writes the file; false with the reason when it cannot be written.
    bool close(QString *error);

private:
    lxw_format *format(const CellStyle &style);

    QString m_file;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QHash<int, lxw_format *> m_formats;
    QByteArray m_footer;   // kept alive until the file is written
};
