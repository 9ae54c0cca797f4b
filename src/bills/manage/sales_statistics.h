#pragma once
// The statistics sheet of the sales line list: one row per customer, warehouse and handler
// with the quantity sold of each goods item (one column per goods code, name, 规格, unit
// and price found), then the row's quantity and amount, the received and receivable sums
// of its sales issues, the warehouse and the handler.
//
// The rows and the goods columns come from two grouped queries; the quantities from one
// more, grouped by row and goods, kept as the sold pairs only (never rows times columns);
// the received and receivable sums from one grouped over the sales issues. Rows are then
// handed out one at a time, so a sheet is written while it is made. A sheet wider or
// longer than a workbook sheet holds is refused before the quantities are read.
//
// buildCellByCell() asks one query per cell and per sum, as the sheet was first described;
// it gives the same figures and is kept as the reference the grouped way is measured and
// checked against.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

struct SalesStatSheet
{
    QStringList header;          // row 1 of the sheet
    QList<QVariantList> rows;    // from row 2: numbers as doubles, texts as strings
    int goodsColumns = 0;        // G: the goods columns start at column 6 (F)
    QString refusal;             // why the sheet was not made (too large); empty when made
};

namespace SalesStatistics {

// What one workbook sheet holds.
constexpr int kSheetColumns = 16384;
constexpr int kSheetRows = 1048576;

struct Input
{
    QString where;               // the condition text of the last search of the line list
    QVariantList values;         // its bound values
    bool dateTicked = false;     // the received and receivable sums use the pickers' dates
    QString from, to;            // "yyyy-MM-dd"
};

// Makes the sheet of `in`: `begin` gets the header and the number of goods columns (it
// returns false to stop), then `row` each row in order. Returns the refusal when the
// sheet would not fit in a workbook sheet; nothing is handed out then.
QString produce(const Input &in, const std::function<bool(const QStringList &header, int goodsColumns)> &begin,
                const std::function<void(const QVariantList &row)> &row);

// The whole sheet in memory (for small ranges; `refusal` set when too large).
SalesStatSheet build(const Input &in);
SalesStatSheet buildCellByCell(const Input &in);

enum class Written { Yes, Refused, Failed };

// Writes the sheet as a workbook row by row: no title row, the header in row 1, columns A
// to E 4, 16, 12, 12 and 16 wide, borders and 9-point type from A1 to the last row as far
// as column K + G (Z at most). `message`: the refusal (Refused) or the reason the file
// could not be written (Failed).
Written write(const Input &in, const QString &file, QString *message);

// The sheet's caption: the shop's name followed by "销售出库统计表".
QString title();

} // namespace SalesStatistics
