#pragma once
// The prints of a stock-take, through the report engine: the blank count sheet (A4, the
// lines grouped by category with an empty 实盘数量 column to fill in by hand, the book
// quantity left out for a blind count) and the variance report of a count (the lines whose
// count differs from the book, with gains and losses summed). Each reads the database and
// throws DbError when a statement fails.
#include "posting/print/report_layout.h"

#include <QString>

namespace StockTakeLayouts {

ReportLayout countSheet(const QString &num, bool blind);
// `costHidden`: quantities only, no price and no amount.
ReportLayout variance(const QString &num, bool costHidden);

} // namespace StockTakeLayouts
