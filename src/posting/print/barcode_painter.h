#pragma once
// Barcodes encoded by zint and drawn as vector bars with QPainter: Code 39 for goods codes,
// EAN-13, EAN-8, UPC-A, ITF-14 and Code 128 for the barcodes of goods units.
#include "posting/barcode_shape.h"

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
// The bars of any of the symbologies (the retail ones with their check digit included).
using Bars = Code39;
Bars encode(BarcodeShape::Kind kind, const QString &data);

// Draws the symbol with a quiet zone into rect, the text under the bars.
// When the data cannot be encoded only the text is drawn; returns false then.
bool drawCode39(QPainter &painter, const QRectF &rect, const QString &data, const QFont &textFont);
bool draw(QPainter &painter, const QRectF &rect, const QString &data, const QFont &textFont, BarcodeShape::Kind kind);

} // namespace Barcode
