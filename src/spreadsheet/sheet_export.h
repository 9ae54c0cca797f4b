#pragma once
// A list's rows laid out as a printable report in a new .xlsx file: the merged title row,
// the bold header row, one row per record with its running number "序号", the totals row,
// thin borders and small print, widths, page orientation and the page-numbered footer,
// all as the window's ExportParams say. Columns marked text keep their values as text; the
// other date columns get date cells where the value is a whole date.
#include "spreadsheet/export_params.h"

#include <QStringList>
#include <QVariant>
#include <functional>

struct SheetRows
{
    QStringList fields;      // the list's column aliases
    qsizetype count = 0;     // rows, in the order they are written
    std::function<QVariant(qsizetype row, int column)> value;
};

struct SheetExportOptions
{
    QString title;                 // shop name and suffix, as it heads the sheet
    bool hideCost = false;         // cost columns and their totals left empty and hidden
    QVariantList goodsCard;        // the goods' code, category, name, spec, unit, purchase
                                   // and sales price and remark, for a window with a card
    std::function<void(qsizetype written)> progress;   // called every 1,000 rows
};

namespace SheetExport {

// Writes the file; false with the reason when it cannot be written.
bool write(const QString &file, const ExportParams &params, const SheetRows &rows,
           const SheetExportOptions &options, QString *error = nullptr);

// The footer: the product name and the page codes ("共&N页，第&P页").
QString footer(const ExportParams &params);

} // namespace SheetExport
