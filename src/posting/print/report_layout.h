#pragma once
// The layout model of the report engine: what a printed document holds, independent of
// where it goes (preview, printer, PDF file). Sizes are in millimetres, fonts in points.
#include "posting/barcode_shape.h"

#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

// How a table column shows its raw values.
enum class ReportFormat {
    Text,     // as stored
    Money,    // two decimals with thousands separators: 1,234.50
    General,  // general number: 7.5, 30, 0.3
    Fixed2,   // two decimals, no separators: 1234.50
};

struct ReportCell
{
    QString text;
    double width = 0;   // mm; 0 shares the width the other cells leave
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

struct ReportRow
{
    QList<ReportCell> cells;
    bool boxed = false;   // cell borders, as the rows of a table
    double fontPt = 0;    // 0: the layout's body size
    bool bold = false;
    double spaceBefore = 0;   // mm of blank above the row
    bool oneLine = false;     // cut a text that does not fit with "…" instead of wrapping
};

struct ReportColumn
{
    QString heading;
    double width = 20;  // mm
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    ReportFormat format = ReportFormat::Text;
};

// A line table: its column headings repeat at the top of every page it runs over.
struct ReportTable
{
    QString caption;                 // optional line above the headings
    QList<ReportColumn> columns;
    bool showHeadings = true;
    QList<QVariantList> rows;        // raw values, one per column
    QList<ReportRow> totals;         // rows printed right after the last line
};

// One label page: text rows from the top, then a barcode filling the rest (Code 39 for a
// goods code; a unit's barcode in its own symbology).
struct ReportLabel
{
    QList<ReportRow> rows;
    QString barcode;
    BarcodeShape::Kind symbology = BarcodeShape::Kind::Code39;
};

struct ReportLayout
{
    QString fileName;                       // default name for saving, e.g. "Print/cg.rf3"
    QSizeF pageMm = QSizeF(210, 297);       // page width and height in mm (A4 portrait)
    QMarginsF margins = QMarginsF(10, 10, 10, 10);   // mm
    QStringList fontFamilies;               // empty: Arial, then an installed CJK font
    double bodyPt = 9;
    double titlePt = 16;
    QString title;                          // bold, centred, on every page
    QList<ReportRow> pageHeader;            // under the title, on every page
    QList<ReportTable> tables;
    QList<ReportRow> footer;                // once, after the last table
    QList<ReportLabel> labels;              // label documents: one page per label
    bool pageNumbers = true;

    // Width of the printable area in mm.
    double contentWidth() const
    {
        return pageMm.width() - margins.left() - margins.right();
    }
};
