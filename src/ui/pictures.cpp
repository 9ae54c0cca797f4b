/*
 * Paints the program's images with QPainter at whatever size is asked. Each image fills a gradient
 * or a rounded square and draws the grain mark through drawMark; the banner and the background
 * also add the title text. All drawing is scaled from the requested size, so no image files are
 * needed.
 */
#include "ui/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace Pictures {

namespace {
const QString Title = QStringLiteral("禾岚进销存软件");

// The font uses a pixel size rather than a point size, so the title scales with the picture it is
// drawn into.
QFont titleFont(int pixelSize)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setBold(true);
    return f;
}

// Three stylised grain ears fanning out from one stalk: the picture mark of the program.
void drawMark(QPainter &p, const QPointF &origin, qreal scale, const QColor &color)
{
    // The mark is drawn in units about 100 tall. Each ear pivots 40 below the origin and its stalk
    // reaches 46 up, with four grain pairs at 22, 30, 38 and 46 and a tip grain at 56. The
    // save/restore pairs leave the caller's painter state unchanged.
    p.save();
    p.translate(origin);
    p.scale(scale, scale);
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap));
    for (int i = -1; i <= 1; ++i) {
        p.save();
        p.translate(0, 40);
        p.rotate(i * 28);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(0, 0), QPointF(0, -46));
        p.setBrush(color);
        for (int k = 0; k < 4; ++k) {
            const qreal y = -22 - k * 8;
            p.save();
            p.translate(-3.2, y);
            p.rotate(-30);
            p.drawEllipse(QPointF(0, 0), 2.2, 4.4);
            p.restore();
            p.save();
            p.translate(3.2, y);
            p.rotate(30);
            p.drawEllipse(QPointF(0, 0), 2.2, 4.4);
            p.restore();
        }
        p.drawEllipse(QPointF(0, -56), 2.2, 4.4);
        p.restore();
    }
    p.restore();
}
} // namespace

QPixmap loginBanner(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(24, 94, 64));
    g.setColorAt(1, QColor(86, 160, 92));
    p.fillRect(pm.rect(), g);
    // A scale of height/95 makes the mark about as tall as the banner. For a 73 pixel banner the
    // title is 30 pixels and the subtitle 12, and the subtitle never goes below 9.
    drawMark(p, QPointF(36, size.height() / 2.0 - 2), size.height() / 95.0, QColor(238, 206, 110));
    p.setPen(Qt::white);
    p.setFont(titleFont(size.height() * 30 / 73));
    p.drawText(QRect(68, 0, size.width() - 72, size.height() * 2 / 3), Qt::AlignLeft | Qt::AlignBottom, Title);
    QFont small(QStringLiteral("Noto Sans CJK SC"));
    small.setPixelSize(qMax(9, size.height() * 12 / 73));
    p.setFont(small);
    p.setPen(QColor(225, 240, 225));
    p.drawText(QRect(70, size.height() * 2 / 3, size.width() - 72, size.height() / 3),
               Qt::AlignLeft | Qt::AlignTop, QStringLiteral("采购 · 销售 · 库存 · 往来账"));
    return pm;
}

QPixmap background(const QSize &size)
{
    // An empty size falls back to 1280x720. Every length then scales by height/720, so at a height
    // of 1080 the mark scale is 3.6 and the title 81 pixels.
    QPixmap pm(size.isEmpty() ? QSize(1280, 720) : size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(pm.width() * 0.5, pm.height() * 0.45, qMax(pm.width(), pm.height()) * 0.8);
    g.setColorAt(0, QColor(236, 244, 236));
    g.setColorAt(1, QColor(176, 206, 184));
    p.fillRect(pm.rect(), g);
    const qreal unit = pm.height() / 720.0;
    drawMark(p, QPointF(pm.width() / 2.0, pm.height() * 0.38), 2.4 * unit, QColor(120, 160, 120, 150));
    p.setPen(QColor(60, 110, 75, 170));
    p.setFont(titleFont(int(54 * unit)));
    p.drawText(QRectF(0, pm.height() * 0.52, pm.width(), 80 * unit), Qt::AlignCenter, Title);
    return pm;
}

QPixmap appIconPixmap(int side)
{
    QPixmap pm(side, side);
    // The fill is transparent so the corners outside the rounded square stay clear; at 64 pixels
    // the mark scale is 0.512.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 94, 64));
    p.drawRoundedRect(QRectF(0, 0, side, side), side / 6.0, side / 6.0);
    drawMark(p, QPointF(side / 2.0, side * 0.52), side / 125.0, QColor(238, 206, 110));
    p.end();
    return pm;
}

QIcon appIcon()
{
    QIcon icon;
    // Three sizes go into one icon, and Qt picks the closest one for each place it is shown.
    for (int side : {16, 32, 64})
        icon.addPixmap(appIconPixmap(side));
    return icon;
}

} // namespace Pictures
