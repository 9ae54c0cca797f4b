#include "posting/print/report_renderer.h"
#include "posting/print/barcode_painter.h"
#include "posting/print/print_format.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>

struct ReportRenderer::Metrics
{
    QPaintDevice *device = nullptr;
    double mmX = 1;        // device units per mm, across
    double mmY = 1;        // device units per mm, down
    double left = 0;
    double top = 0;
    double width = 0;
    double bottom = 0;     // lowest y a row may reach
    double pageHeight = 0;
    double padX = 0;
    double padY = 0;
};

namespace {
const double kPadXmm = 0.8;
const double kPadYmm = 0.5;
const double kGapMm = 1.5;      // space between page header and body
const double kLineMm = 0.2;     // table rule width
} // namespace

ReportRenderer::ReportRenderer(const ReportLayout &layout) : m_layout(layout) {}

QStringList ReportRenderer::defaultFamilies()
{
    // "Arial" resolves to its metric twin Liberation Sans where Arial itself is missing;
    // Chinese glyphs come from the CJK family that follows.
    return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("SimSun")};
}

QFont ReportRenderer::font(const ReportLayout &layout, double pointSize, bool bold)
{
    QFont f;
    f.setFamilies(layout.fontFamilies.isEmpty() ? defaultFamilies() : layout.fontFamilies);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

void ReportRenderer::preparePage(QPagedPaintDevice *device) const
{
    // A page size is always given upright; a wide page is the upright one turned.
    const QSizeF mm = m_layout.pageMm;
    const bool wide = mm.width() > mm.height();
    const QPageSize size(wide ? mm.transposed() : mm, QPageSize::Millimeter);
    QPageLayout pl(size, wide ? QPageLayout::Landscape : QPageLayout::Portrait,
                   QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    pl.setMode(QPageLayout::FullPageMode);
    device->setPageLayout(pl);
}

QList<ReportRenderer::Item> ReportRenderer::buildItems() const
{
    QList<Item> items;
    for (int t = 0; t < m_layout.tables.size(); ++t) {
        const ReportTable &table = m_layout.tables.at(t);
        if (!table.caption.isEmpty()) {
            ReportRow cap;
            cap.cells.append({table.caption, 0, Qt::AlignLeft | Qt::AlignVCenter});
            cap.bold = true;
            cap.spaceBefore = t > 0 ? 2 : 0;
            items.append({cap, -1, true});
        }
        if (table.showHeadings)
            items.append({headingRow(table), -1, true});
        for (const QVariantList &values : table.rows) {
            ReportRow r;
            r.boxed = true;
            for (int c = 0; c < table.columns.size(); ++c) {
                const ReportColumn &col = table.columns.at(c);
                r.cells.append({PrintFormat::format(values.value(c), col.format), col.width, col.align});
            }
            items.append({r, table.showHeadings ? t : -1, false});
        }
        for (const ReportRow &r : table.totals)
            items.append({r, -1, false});
    }
    for (int i = 0; i < m_layout.footer.size(); ++i) {
        ReportRow r = m_layout.footer.at(i);
        if (i == 0 && !m_layout.tables.isEmpty())
            r.spaceBefore = qMax(r.spaceBefore, 1.0);   // a little air under the table
        items.append({r, -1, false});
    }
    return items;
}

ReportRow ReportRenderer::headingRow(const ReportTable &table) const
{
    ReportRow h;
    h.boxed = true;
    h.bold = true;
    for (const ReportColumn &col : table.columns)
        h.cells.append({col.heading, col.width, Qt::AlignCenter});
    return h;
}

namespace {
// Cell widths in device units: fixed widths first, the rest shared by the zero-width cells.
QList<double> cellWidths(const ReportRow &row, double total, double mmX)
{
    double fixed = 0;
    int flexible = 0;
    for (const ReportCell &c : row.cells) {
        if (c.width > 0)
            fixed += c.width * mmX;
        else
            ++flexible;
    }
    const double share = flexible ? qMax(0.0, total - fixed) / flexible : 0;
    QList<double> out;
    for (const ReportCell &c : row.cells)
        out.append(c.width > 0 ? c.width * mmX : share);
    return out;
}
} // namespace

namespace {
// Wrapping of cell text: at word boundaries, and inside a word only when it is wider than
// the cell (a long code or date in a narrow column).
QTextOption cellOption(Qt::Alignment align)
{
    QTextOption o(align);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

// The line every text of a font is set on. Latin text takes its glyphs from the first
// family and Chinese text from the CJK family after it, whose ascent and descent are larger:
// a line laid out on its own glyphs' metrics sits higher when it holds digits only, so in a
// row a cell of figures stood above the Chinese cell beside it. Every line of every cell
// takes the metrics of a line that holds both, so all share one baseline and one step.
struct LineBox
{
    double ascent = 0;
    double descent = 0;
    double height() const { return ascent + descent; }
};

LineBox lineBox(const QFont &font, QPaintDevice *device)
{
    QTextLayout probe(QStringLiteral("0\u56fd"), font, device);
    probe.beginLayout();
    const QTextLine line = probe.createLine();
    probe.endLayout();
    return {line.ascent(), line.descent()};
}

// Lays `text` out in `rect` as the alignment says (wrapped, or cut to one line with "…"),
// each line on the line box's baseline; draws it when a painter is given. Returns the
// height of the text.
double setText(QPainter *p, QString text, const QFont &font, QPaintDevice *device, const QRectF &rect,
               Qt::Alignment align, bool oneLine)
{
    const LineBox box = lineBox(font, device);
    QTextOption option = cellOption(align);
    if (oneLine) {
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text = QFontMetricsF(font, device).elidedText(text, Qt::ElideRight, rect.width());
        option.setWrapMode(QTextOption::NoWrap);
    } else {
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    }
    QTextLayout layout(text, font, device);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        lines.append(line);
    }
    layout.endLayout();
    const double height = lines.size() * box.height();
    if (!p)
        return height;
    double top = rect.top();
    if (align & Qt::AlignVCenter)
        top += (rect.height() - height) / 2;
    else if (align & Qt::AlignBottom)
        top += rect.height() - height;
    for (int i = 0; i < lines.size(); ++i)
        lines[i].setPosition(QPointF(0, top + i * box.height() + box.ascent - lines.at(i).ascent()));
    layout.draw(p, QPointF(rect.left(), 0));
    return height;
}
} // namespace

double ReportRenderer::rowHeight(const ReportRow &row, const Metrics &m) const
{
    const QFont f = font(m_layout, row.fontPt > 0 ? row.fontPt : m_layout.bodyPt, row.bold);
    const QList<double> widths = cellWidths(row, m.width, m.mmX);
    double h = lineBox(f, m.device).height();
    for (int i = 0; i < row.cells.size() && !row.oneLine; ++i) {
        const ReportCell &c = row.cells.at(i);
        if (!c.text.isEmpty())
            h = qMax(h, setText(nullptr, c.text, f, m.device, QRectF(0, 0, qMax(1.0, widths.at(i) - 2 * m.padX), 0),
                                Qt::AlignLeft, false));
    }
    return h + 2 * m.padY + row.spaceBefore * m.mmY;
}

void ReportRenderer::drawRow(QPainter &p, const ReportRow &row, double y, double h, const Metrics &m) const
{
    const QFont f = font(m_layout, row.fontPt > 0 ? row.fontPt : m_layout.bodyPt, row.bold);
    y += row.spaceBefore * m.mmY;
    h -= row.spaceBefore * m.mmY;
    const QList<double> widths = cellWidths(row, m.width, m.mmX);
    double x = m.left;
    for (int i = 0; i < row.cells.size(); ++i) {
        const ReportCell &c = row.cells.at(i);
        const QRectF cell(x, y, widths.at(i), h);
        if (row.boxed)
            p.drawRect(cell);
        const QRectF inner = cell.adjusted(m.padX, m.padY, -m.padX, -m.padY);
        if (!c.text.isEmpty())
            setText(&p, c.text, f, m.device, inner, c.align, row.oneLine);
        x += widths.at(i);
    }
}

// Title and header rows; returns the y below them. With no painter it only measures.
double ReportRenderer::drawPageHeader(QPainter *p, const Metrics &m) const
{
    double y = m.top;
    if (!m_layout.title.isEmpty()) {
        ReportRow title;
        title.cells.append({m_layout.title, 0, Qt::AlignCenter});
        title.fontPt = m_layout.titlePt;
        title.bold = true;
        const double h = rowHeight(title, m);
        if (p)
            drawRow(*p, title, y, h, m);
        y += h;
    }
    for (const ReportRow &r : m_layout.pageHeader) {
        const double h = rowHeight(r, m);
        if (p)
            drawRow(*p, r, y, h, m);
        y += h;
    }
    if (!m_layout.title.isEmpty() || !m_layout.pageHeader.isEmpty())
        y += kGapMm * m.mmY;
    return y;
}

QList<QList<ReportRenderer::Placed>> ReportRenderer::paginate(const QList<Item> &items, const Metrics &m) const
{
    QList<QList<Placed>> pages;
    QList<double> heights;
    for (const Item &it : items)
        heights.append(rowHeight(it.row, m));
    QList<double> headingHeights;
    for (const ReportTable &t : m_layout.tables)
        headingHeights.append(rowHeight(headingRow(t), m));

    const double bodyTop = drawPageHeader(nullptr, m);
    QList<Placed> page;
    double y = bodyTop;
    bool fresh = true;   // nothing placed on this page yet
    for (int i = 0; i < items.size(); ++i) {
        const Item &it = items.at(i);
        double need = heights.at(i);
        if (it.keepWithNext && i + 1 < items.size())
            need += heights.at(i + 1);
        if (!fresh && y + need > m.bottom) {
            pages.append(page);
            page.clear();
            y = bodyTop;
            fresh = true;
        }
        if (fresh && it.repeatTable >= 0) {
            page.append({-1 - it.repeatTable, y});
            y += headingHeights.at(it.repeatTable);
        }
        page.append({i, y});
        y += heights.at(i);
        fresh = false;
    }
    pages.append(page);   // at least one page, even when empty
    return pages;
}

ReportRenderer::Metrics ReportRenderer::metrics(QPaintDevice *device) const
{
    Metrics m;
    m.device = device;
    m.mmX = device->logicalDpiX() / 25.4;
    m.mmY = device->logicalDpiY() / 25.4;
    const QSizeF page = m_layout.pageMm;
    m.left = m_layout.margins.left() * m.mmX;
    m.top = m_layout.margins.top() * m.mmY;
    m.width = m_layout.contentWidth() * m.mmX;
    m.pageHeight = page.height() * m.mmY;
    m.bottom = (page.height() - m_layout.margins.bottom() - (m_layout.pageNumbers ? 5 : 0)) * m.mmY;
    m.padX = kPadXmm * m.mmX;
    m.padY = kPadYmm * m.mmY;
    return m;
}

int ReportRenderer::pageCount(QPaintDevice *device) const
{
    if (!m_layout.labels.isEmpty())
        return m_layout.labels.size();
    const Metrics m = metrics(device);
    return paginate(buildItems(), m).size();
}

void ReportRenderer::render(QPainter &p, QPagedPaintDevice *device) const
{
    const Metrics m = metrics(device);

    QPen pen(Qt::black);
    pen.setWidthF(kLineMm * m.mmX);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);

    if (!m_layout.labels.isEmpty()) {
        renderLabels(p, device, m);
        return;
    }

    const QList<Item> items = buildItems();
    const QList<QList<Placed>> pages = paginate(items, m);
    for (int n = 0; n < pages.size(); ++n) {
        if (n > 0)
            device->newPage();
        drawPageHeader(&p, m);
        for (const Placed &pl : pages.at(n)) {
            const ReportRow row = pl.item >= 0 ? items.at(pl.item).row
                                               : headingRow(m_layout.tables.at(-1 - pl.item));
            drawRow(p, row, pl.y, rowHeight(row, m), m);
        }
        if (m_layout.pageNumbers) {
            p.setFont(font(m_layout, qMin(8.0, m_layout.bodyPt)));
            const QRectF foot(m.left, m.pageHeight - m_layout.margins.bottom() * m.mmY - 4 * m.mmY,
                              m.width, 4 * m.mmY);
            p.drawText(foot, Qt::AlignRight | Qt::AlignBottom,
                       QStringLiteral("第 %1 页 / 共 %2 页").arg(n + 1).arg(pages.size()));
        }
    }
}

void ReportRenderer::renderLabels(QPainter &p, QPagedPaintDevice *device, const Metrics &m) const
{
    const double bottom = m.pageHeight - m_layout.margins.bottom() * m.mmY;
    for (int n = 0; n < m_layout.labels.size(); ++n) {
        if (n > 0)
            device->newPage();
        const ReportLabel &label = m_layout.labels.at(n);
        double y = m.top;
        for (const ReportRow &r : label.rows) {
            const double h = rowHeight(r, m);
            drawRow(p, r, y, h, m);
            y += h;
        }
        if (!label.barcode.isEmpty()) {
            const QRectF area(m.left, y + 0.5 * m.mmY, m.width, bottom - y - 0.5 * m.mmY);
            Barcode::draw(p, area, label.barcode, font(m_layout, 6), label.symbology);
        }
    }
}
