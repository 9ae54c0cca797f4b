#pragma once
// Where printed output goes. The program uses the system target (modal preview, default
// printer); tests and batch jobs install another target, e.g. PdfFileTarget, so that no
// dialog opens and no printer is needed.
#include <QFont>
#include <QStringList>

#include "posting/print/report_layout.h"

class QWidget;

class PrintTarget
{
public:
    virtual ~PrintTarget() = default;
    // Shows the report in a modal preview; false when nothing could be shown.
    virtual bool preview(const ReportLayout &layout, QWidget *parent) = 0;
    // Sends the report straight to the default printer; false when it was not printed.
    virtual bool print(const ReportLayout &layout, QWidget *parent) = 0;
    // Plain text lines to the default printer (till receipts).
    virtual bool printText(const QStringList &lines, const QFont &font, QWidget *parent) = 0;
};
