#pragma once
// What a barcode's text says about how it prints and scans: the retail shapes (EAN-8,
// UPC-A, EAN-13 and ITF-14 by their 8, 12, 13 or 14 digits with the GS1 check digit) and
// Code 128 for any other printable text. Goods codes print in Code 39, as they always did.
#include <QString>

namespace BarcodeShape {

enum class Kind { Code39, Ean8, UpcA, Ean13, Itf14, Code128 };

// The retail shape's name by length when the text is all digits ("EAN-13"), else empty.
QString retailName(const QString &barcode);
// The GS1 check digit the digits before the last call for (weights 3 and 1 from the right).
int checkDigit(const QString &digits);
// The symbology a unit barcode prints in.
Kind kindOf(const QString &barcode);

} // namespace BarcodeShape
