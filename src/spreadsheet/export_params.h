#pragma once
// How each list window lays out its rows in an exported sheet: the title after the shop
// name, the columns from B on (column A is the running number "序号"), their widths, which
// are written as text, which hold cost figures, the totals row and the page options.
// One row per window, found by the window's class name.
#include <QList>
#include <QString>
#include <QStringList>

struct ExportColumn
{
    QString caption;       // header text; empty: the list's first column (a grouping field)
    QString field;         // the list's column alias the values come from
    double width = -1;     // character units; negative: the sheet's default width
    bool text = false;     // written as text, kept exactly as listed (codes, dates)
    bool cost = false;     // a cost figure: left empty for a user whose cost is hidden
    bool hidden = false;   // written but given width 0
};

struct ExportParams
{
    enum class Totals {
        None,
        ColumnSums,   // "合计" in A and the sum of each named column below it
        Balance       // "合计", income and expense sums, "结余" and their difference
    };

    QString window;               // "TfrmJH_M"
    QString suffix;               // "采购入库表"
    double widthA = 4;
    QList<ExportColumn> columns;  // B, C, ...
    Totals totals = Totals::None;
    QStringList totalFields;      // the columns whose sums the totals row shows
    bool centreA = true;          // column A of the data rows centred
    bool centreTotal = true;      // "合计" centred
    bool landscape = true;
    QString footerName;           // "禾岚进销存" or "禾岚进销存软件"
    bool goodsCard = false;       // a block with the goods' details above the table

    int lastColumn() const { return int(columns.size()); }   // zero-based index of the last column
    int columnOf(const QString &field) const;                // zero-based sheet column, -1 if absent

    // The parameters of a window, or nullptr for a window that has none.
    static const ExportParams *find(const QString &window);
    static QStringList windows();   // every window named in the table, in table order
};
