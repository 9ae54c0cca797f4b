/*
 * Previews and prints on the local printer setup and tells the user about printer problems through
 * Msg. The default printer's name comes from the function given at construction, or else from
 * QPrinterInfo. preview opens a modal QPrintPreviewDialog that repaints through
 * ReportEngine::renderTo and gains an extra save-as-PDF action. print and printText first need a
 * valid default printer from openDefaultPrinter, render once, and on failure let reportFailure
 * tell a cancelled job from a failed one.
 */
#include "posting/print/system_print_target.h"
#include "posting/print/report_engine.h"
#include "posting/print/report_renderer.h"
#include "ui/message_layer.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>

const QString SystemPrintTarget::kCaption = QStringLiteral("打印");
const QString SystemPrintTarget::kNoPrinter =
    QStringLiteral("没有找到可用的打印机，请先安装打印机并设为默认打印机！");
const QString SystemPrintTarget::kPrintFailed =
    QStringLiteral("打印机无法打印，请检查打印机是否已连接并处于就绪状态！");
const QString SystemPrintTarget::kCancelled = QStringLiteral("打印已取消。");

SystemPrintTarget::SystemPrintTarget(std::function<QString()> defaultPrinter)
    : m_defaultPrinter(std::move(defaultPrinter))
{
    // An empty function is replaced by the system lookup, so m_defaultPrinter can always be called
    // afterwards.
    if (!m_defaultPrinter)
        m_defaultPrinter = [] { return QPrinterInfo::defaultPrinterName(); };
}

bool SystemPrintTarget::openDefaultPrinter(QPrinter &printer, QWidget *parent) const
{
    const QString name = m_defaultPrinter();
    if (name.isEmpty()) {
        Msg::warning(parent, kNoPrinter, kCaption);
        return false;
    }
    // Native format, so the output goes to the named printer and not to a PDF file.
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
    // A name that gives no usable printer gets the same message as having no printer at all.
    if (!printer.isValid()) {
        Msg::warning(parent, kNoPrinter, kCaption);
        return false;
    }
    return true;
}

void SystemPrintTarget::reportFailure(QPrinter &printer, QWidget *parent) const
{
    // Only an aborted job counts as cancelled; every other failure is reported as a printer fault.
    if (printer.printerState() == QPrinter::Aborted)
        Msg::info(parent, kCancelled, kCaption);
    else
        Msg::warning(parent, kPrintFailed, kCaption);
}

bool SystemPrintTarget::preview(const ReportLayout &layout, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    const QString name = m_defaultPrinter();
    if (!name.isEmpty())
        printer.setPrinterName(name);
    // Without a printer the preview still works; printing from it offers a PDF file.
    printer.setDocName(QFileInfo(layout.fileName).completeBaseName());
    // The layout's page size and orientation are set before the dialog, so the preview shows the
    // right paper.
    ReportRenderer(layout).preparePage(&printer);

    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览 - ") + layout.title);
    // The dialog calls this whenever it needs pages; layout is captured by reference, which holds
    // because exec() returns before preview does.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&layout](QPrinter *p) {
        ReportEngine::renderTo(layout, p);
    });
    // A direct "save as PDF" next to the preview's own buttons.
    if (QToolBar *bar = dialog.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *save = bar->addAction(QStringLiteral("保存PDF"));
        QObject::connect(save, &QAction::triggered, &dialog, [&dialog, &layout] {
            const QString base = QFileInfo(layout.fileName).completeBaseName();
            QString file = QFileDialog::getSaveFileName(&dialog, QStringLiteral("保存PDF"),
                                                        QDir::home().filePath(base + QStringLiteral(".pdf")),
                                                        QStringLiteral("PDF (*.pdf)"));
            if (file.isEmpty())
                return;
            // A name typed without the extension, compared without case, gets ".pdf" appended.
            if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
                file += QStringLiteral(".pdf");
            QString error;
            if (!ReportEngine::toPdf(layout, file, &error))
                Msg::warning(&dialog, error, kCaption);
        });
    }
    // The dialog's result is not used, so preview returns true even when it is closed without
    // printing.
    dialog.exec();
    return true;
}

bool SystemPrintTarget::print(const ReportLayout &layout, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!openDefaultPrinter(printer, parent))
        return false;
    printer.setDocName(QFileInfo(layout.fileName).completeBaseName());
    // renderTo is false when the painter cannot begin or end on the printer, which reportFailure
    // then explains.
    if (!ReportEngine::renderTo(layout, &printer)) {
        reportFailure(printer, parent);
        return false;
    }
    return true;
}

bool SystemPrintTarget::printText(const QStringList &lines, const QFont &font, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!openDefaultPrinter(printer, parent))
        return false;
    printer.setDocName(QStringLiteral("receipt"));
    if (!ReportEngine::renderTextTo(lines, font, &printer)) {
        reportFailure(printer, parent);
        return false;
    }
    return true;
}
