#pragma once
// Entry point of the report engine: hands a layout to the current print target, or writes
// it to a PDF file. The target is the system one unless another is installed.
#include <QFont>
#include <QString>
#include <QStringList>

#include "posting/print/print_target.h"
#include "posting/print/report_layout.h"

class QPagedPaintDevice;

namespace ReportEngine {

// The target in use; setTarget(nullptr) returns to the system target. The caller keeps
// ownership of a target it installs.
PrintTarget *target();
void setTarget(PrintTarget *target);

bool preview(const ReportLayout &layout, QWidget *parent = nullptr);
bool print(const ReportLayout &layout, QWidget *parent = nullptr);
bool printText(const QStringList &lines, QWidget *parent = nullptr);

// Draws the layout on a paged device (printer, PDF writer); false when painting failed.
bool renderTo(const ReportLayout &layout, QPagedPaintDevice *device);
// Writes the layout as a PDF file with its fonts embedded.
bool toPdf(const ReportLayout &layout, const QString &fileName, QString *error = nullptr);

// Text lines of a receipt drawn one under another on the device.
bool renderTextTo(const QStringList &lines, const QFont &font, QPagedPaintDevice *device);
// The receipt as a PDF page: 80 mm wide roll paper, as long as the text needs.
bool textToPdf(const QStringList &lines, const QFont &font, const QString &fileName);

// "黑体" 9 pt, falling back to an installed CJK font.
QFont receiptFont();

} // namespace ReportEngine
