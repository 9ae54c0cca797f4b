#pragma once
// The statistics sheet of the sales line list: one row per customer, warehouse and handler
// with the quantity sold of each goods item (one column per goods code, name, spec, unit
// and price found), then the row's quantity and amount, the received and receivable sums
// of its sales issues, the warehouse and the handler.
//
// build() runs four grouped queries and pivots them in memory, whatever the number of
// rows and goods. buildCellByCell() asks one query per cell and per sum, as the sheet was
// first described; it gives the same figures and is kept as the reference the grouped
// build is measured and checked against.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct SalesStatSheet
{
    QStringList header;          // row 1 of the sheet
    QList<QVariantList> rows;    // from row 2: numbers as doubles, texts as strings
    int goodsColumns = 0;        // G: the goods columns start at column 6 (F)
};

namespace SalesStatistics {

struct Input
{
    QString where;               // the condition text of the last search of the line list
    QVariantList values;         // its bound values
    bool dateTicked = false;     // the received and receivable sums use the pickers' dates
    QString from, to;            // "yyyy-MM-dd"
};

SalesStatSheet build(const Input &in);
SalesStatSheet buildCellByCell(const Input &in);

// The sheet's caption: the shop's name followed by "销售出库统计表".
QString title();

} // namespace SalesStatistics
