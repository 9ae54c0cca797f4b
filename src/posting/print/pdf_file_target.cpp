/*
 * Writes each report handed to it as a PDF under one folder and keeps a list of what it wrote, so
 * callers can inspect the output afterwards. Every file name ends in the same running counter,
 * whatever kind of output it holds. Both preview and print go through write and differ only in the
 * recorded Kind. The parent widget is ignored. clear empties the list but does not reset the
 * counter.
 */
#include "posting/print/pdf_file_target.h"
#include "posting/print/report_engine.h"

#include <QDir>
#include <QFileInfo>

PdfFileTarget::PdfFileTarget(const QString &folder) : m_folder(folder)
{
    // Creates the folder and any missing parents once, at construction, before anything is
    // written.
    QDir().mkpath(folder);
}

QString PdfFileTarget::nextFile(const QString &base)
{
    // The counter is incremented before use, so the first file is numbered 1. Numbers run across
    // all bases: "cg-1.pdf", then "receipt-2.pdf".
    return QDir(m_folder).filePath(QStringLiteral("%1-%2.pdf").arg(base).arg(++m_counter));
}

bool PdfFileTarget::write(Kind kind, const ReportLayout &layout)
{
    // completeBaseName strips only the last suffix, so "cg.lay" gives "cg". A layout with no file
    // name falls back to "report".
    QString base = QFileInfo(layout.fileName).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("report");
    const QString file = nextFile(base);
    // On failure nothing is recorded, but the counter has already advanced, which leaves a gap in
    // the numbering.
    if (!ReportEngine::toPdf(layout, file))
        return false;
    m_outputs.append({kind, file, layout, {}});
    return true;
}

bool PdfFileTarget::preview(const ReportLayout &layout, QWidget *)
{
    return write(Kind::Preview, layout);
}

bool PdfFileTarget::print(const ReportLayout &layout, QWidget *)
{
    return write(Kind::Print, layout);
}

bool PdfFileTarget::printText(const QStringList &lines, const QFont &font, QWidget *)
{
    const QString file = nextFile(QStringLiteral("receipt"));
    if (!ReportEngine::textToPdf(lines, font, file))
        return false;
    m_outputs.append({Kind::Text, file, {}, lines});
    return true;
}
