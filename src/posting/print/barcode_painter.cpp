#include "posting/print/barcode_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <zint.h>

namespace Barcode {

namespace {
const int kQuietModules = 10;   // blank modules on each side, as Code 39 readers need
} // namespace

Code39 encodeCode39(const QString &data) { return encode(BarcodeShape::Kind::Code39, data); }

Bars encode(BarcodeShape::Kind kind, const QString &data)
{
    Bars out;
    if (data.isEmpty()) {
        out.error = QStringLiteral("empty barcode");
        return out;
    }
    zint_symbol *s = ZBarcode_Create();
    if (!s) {
        out.error = QStringLiteral("out of memory");
        return out;
    }
    using K = BarcodeShape::Kind;
    switch (kind) {
    case K::Code39: s->symbology = BARCODE_CODE39; break;
    case K::Ean8:
    case K::Ean13: s->symbology = BARCODE_EANX_CHK; break;
    case K::UpcA: s->symbology = BARCODE_UPCA_CHK; break;
    case K::Itf14: s->symbology = BARCODE_ITF14; break;
    case K::Code128: s->symbology = BARCODE_CODE128; break;
    }
    s->show_hrt = 0;
    s->option_2 = 0;   // Code 39: no check digit
    // ITF-14 draws bearer bars round the symbol unless asked for binding bars; with no
    // width they vanish, leaving only the bars.
    s->output_options = BARCODE_BIND;
    s->border_width = 0;
    // ITF-14 is given without its check digit, which zint adds (kindOf has checked it).
    const QString text = kind == K::Code39 ? data.toUpper() : kind == K::Itf14 ? data.left(13) : data;
    const QByteArray bytes = text.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        s, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(), 0);
    if (rc >= ZINT_ERROR || !s->vector || s->width <= 0) {
        out.error = QString::fromUtf8(s->errtxt);
        ZBarcode_Delete(s);
        return out;
    }
    // Bars as (start, width) in vector units; one module is the total width over the modules.
    QList<QPair<float, float>> bars;
    float minX = 1e9f, maxX = -1e9f;
    for (zint_vector_rect *r = s->vector->rectangles; r; r = r->next) {
        if (r->width > r->height)
            continue;   // a bearer or binding bar, not a bar of the code
        bars.append({r->x, r->width});
        minX = std::min(minX, r->x);
        maxX = std::max(maxX, r->x + r->width);
    }
    std::sort(bars.begin(), bars.end());
    const float unit = (maxX - minX) / float(s->width);
    float x = minX;
    for (const auto &b : bars) {
        if (b.first > x + unit / 2)
            out.runs.append(int(std::lround((b.first - x) / unit)));   // space before the bar
        else if (!out.runs.isEmpty() && out.runs.size() % 2 == 1) {
            // touching bars: merge into the previous bar
            out.runs.last() += int(std::lround(b.second / unit));
            x = b.first + b.second;
            continue;
        }
        out.runs.append(int(std::lround(b.second / unit)));
        x = b.first + b.second;
    }
    out.modules = s->width;
    ZBarcode_Delete(s);
    return out;
}

bool drawCode39(QPainter &painter, const QRectF &rect, const QString &data, const QFont &textFont)
{
    return draw(painter, rect, data, textFont, BarcodeShape::Kind::Code39);
}

bool draw(QPainter &painter, const QRectF &rect, const QString &data, const QFont &textFont, BarcodeShape::Kind kind)
{
    painter.save();
    painter.setFont(textFont);
    const QFontMetricsF fm(textFont, painter.device());
    const double textH = fm.height();
    const QRectF textRect(rect.left(), rect.bottom() - textH, rect.width(), textH);
    painter.setPen(Qt::black);
    painter.drawText(textRect, Qt::AlignCenter, data);

    const Bars code = encode(kind, data);
    if (!code.error.isEmpty()) {
        painter.restore();
        return false;
    }
    const double module = rect.width() / (code.modules + 2 * kQuietModules);
    const double barTop = rect.top();
    const double barH = qMax(0.0, rect.height() - textH);
    double x = rect.left() + kQuietModules * module;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int i = 0; i < code.runs.size(); ++i) {
        const double w = code.runs.at(i) * module;
        if (i % 2 == 0)
            painter.drawRect(QRectF(x, barTop, w, barH));
        x += w;
    }
    painter.restore();
    return true;
}

} // namespace Barcode
