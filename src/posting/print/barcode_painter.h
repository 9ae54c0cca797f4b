#pragma once
// Code 39 barcodes, encoded by zint and drawn as vector bars with QPainter.
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace Barcode {

// Bars of a Code 39 symbol (wide-to-narrow ratio 2, no check digit) as runs of
// module widths, starting with a bar; empty with an error text when data cannot be encoded.
struct Code39
{
    QList<int> runs;      // bar, space, bar, ... widths in modules
    int modules = 0;
    QString error;
};
Code39 encodeCode39(const QString &data);

// Draws the symbol with a quiet zone into rect, the text under the bars.
// When the data cannot be encoded only the text is drawn; returns false then.
bool drawCode39(QPainter &painter, const QRectF &rect, const QString &data, const QFont &textFont);

} // namespace Barcode
