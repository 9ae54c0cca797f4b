/*
 * Routes report layouts and receipt text to a replaceable print target, and renders them on paged
 * devices or into PDF files. preview, print and printText all go through target(), which falls
 * back to a function-local SystemPrintTarget while setTarget has installed none. renderTo leaves
 * the painting of a layout to ReportRenderer, and toPdf sizes the page with preparePage before it
 * renders. Receipt text is drawn line by line by renderTextTo, and textToPdf first makes one 80 mm
 * page tall enough for every line.
 */
#include "posting/print/report_engine.h"
#include "posting/print/report_renderer.h"
#include "posting/print/system_print_target.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace ReportEngine {

namespace {
// Set by setTarget and not owned here, so an installed target must outlive its use.
PrintTarget *g_target = nullptr;

SystemPrintTarget &systemTarget()
{
    static SystemPrintTarget t;
    return t;
}

const double kReceiptWidthMm = 80;
const double kReceiptMarginMm = 3;
} // namespace

PrintTarget *target()
{
    return g_target ? g_target : &systemTarget();
}

void setTarget(PrintTarget *t)
{
    g_target = t;
}

bool preview(const ReportLayout &layout, QWidget *parent)
{
    return target()->preview(layout, parent);
}

bool print(const ReportLayout &layout, QWidget *parent)
{
    return target()->print(layout, parent);
}

bool printText(const QStringList &lines, QWidget *parent)
{
    return target()->printText(lines, receiptFont(), parent);
}

bool renderTo(const ReportLayout &layout, QPagedPaintDevice *device)
{
    const ReportRenderer renderer(layout);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    renderer.render(painter, device);
    // The result of end() is returned, so a failure while painting shows up here and not only a
    // failed begin().
    return painter.end();
}

bool toPdf(const ReportLayout &layout, const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString());
        return false;
    }
    // The writer lives in its own scope so that it is gone before the file it writes into is
    // closed.
    bool ok = false;
    {
        QPdfWriter writer(&file);
        // Millimetres become device units through the logical DPI, so at 600 dpi one mm is about
        // 23.6 units.
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("禾岚进销存软件"));
        writer.setTitle(layout.title);
        // Page size and orientation are set on the writer before renderTo begins painting on it.
        ReportRenderer(layout).preparePage(&writer);
        ok = renderTo(layout, &writer);
    }
    file.close();
    if (!ok && error)
        *error = QStringLiteral("无法生成PDF文件 %1").arg(fileName);
    return ok;
}

bool renderTextTo(const QStringList &lines, const QFont &font, QPagedPaintDevice *device)
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF fm(font, device);
    const double mm = device->logicalDpiY() / 25.4;
    // A device page layout with margins gives the printable area; draw inside it.
    const QRectF area = device->pageLayout().paintRectPixels(device->logicalDpiY());
    const double left = area.left() + kReceiptMarginMm * mm;
    double y = area.top() + kReceiptMarginMm * mm;
    const double bottom = area.bottom() - kReceiptMarginMm * mm;
    for (const QString &line : lines) {
        // A new page starts when the next line would pass the bottom, but never while the page is
        // still empty, so an oversized line is drawn rather than leaving a blank page.
        if (y + fm.lineSpacing() > bottom && y > area.top() + kReceiptMarginMm * mm) {
            device->newPage();
            y = area.top() + kReceiptMarginMm * mm;
        }
        // drawText takes a baseline point, so the line's top is moved down by the ascent.
        painter.drawText(QPointF(left, y + fm.ascent()), line);
        y += fm.lineSpacing();
    }
    return painter.end();
}

bool textToPdf(const QStringList &lines, const QFont &font, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QPdfWriter writer(&file);
    writer.setResolution(600);
    const QFontMetricsF fm(font, &writer);
    const double mm = writer.logicalDpiY() / 25.4;
    // Lines times line spacing, converted to mm, plus both margins and 2 mm spare, at least 40 mm;
    // e.g. 20 lines at 4 mm give 80 + 6 + 2 = 88 mm.
    const double heightMm = qMax(40.0, lines.size() * fm.lineSpacing() / mm + 2 * kReceiptMarginMm + 2);
    // With zero page margins the paint rect in renderTextTo is the whole page, and
    // kReceiptMarginMm is the only margin.
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(kReceiptWidthMm, heightMm), QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return renderTextTo(lines, font, &writer);
}

QFont receiptFont()
{
    QFont f;
    // The receipt lines line up by blanks, so the fallback must keep ASCII at a fixed half
    // width as 黑体 does: the monospaced CJK faces first.
    f.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("Noto Sans Mono CJK SC"),
                   QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("Noto Sans SC"), QStringLiteral("WenQuanYi Zen Hei"),
                   QStringLiteral("WenQuanYi Micro Hei")});
    f.setPointSizeF(9);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

} // namespace ReportEngine
