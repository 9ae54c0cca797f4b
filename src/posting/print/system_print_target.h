#pragma once
// The program's own print target: the modal print preview (print, choose a printer or save
// a PDF from there) and the default printer. Printer problems are told through Msg.
#include <functional>

#include "posting/print/print_target.h"

class QPrinter;

class SystemPrintTarget : public PrintTarget
{
public:
    // Messages shown for printer problems (caption kCaption).
    static const QString kCaption;
    static const QString kNoPrinter;
    static const QString kPrintFailed;
    static const QString kCancelled;

    // defaultPrinter gives the name of the default printer, empty when none is installed;
    // left empty it asks the system.
    explicit SystemPrintTarget(std::function<QString()> defaultPrinter = {});

    bool preview(const ReportLayout &layout, QWidget *parent) override;
    bool print(const ReportLayout &layout, QWidget *parent) override;
    bool printText(const QStringList &lines, const QFont &font, QWidget *parent) override;

private:
    // Sets up the default printer; false (after telling the user) when there is none.
    bool openDefaultPrinter(QPrinter &printer, QWidget *parent) const;
    void reportFailure(QPrinter &printer, QWidget *parent) const;

    std::function<QString()> m_defaultPrinter;
};
