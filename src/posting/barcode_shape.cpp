/*
 * Works out how a unit barcode prints: retailName picks a retail shape by the length of all-digit
 * text, checkDigit computes the GS1 check digit, and kindOf accepts the shape only when the last
 * digit matches, else Code 128.
 */
#include "posting/barcode_shape.h"

namespace BarcodeShape {

QString retailName(const QString &barcode)
{
    if (barcode.isEmpty())
        return {};
    for (QChar c : barcode)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    switch (barcode.size()) {
    case 8: return QStringLiteral("EAN-8");
    case 12: return QStringLiteral("UPC-A");
    case 13: return QStringLiteral("EAN-13");
    case 14: return QStringLiteral("ITF-14");
    default: return {};
    }
}

int checkDigit(const QString &digits)
{
    const QString body = digits.left(digits.size() - 1);
    int sum = 0;
    // Example "96385074": body "9638507" weighted from the right gives 86, so (10 - 6) % 10 = 4,
    // which matches the last digit.
    for (int i = 0; i < body.size(); ++i) {
        const int d = body.at(body.size() - 1 - i).digitValue();
        sum += i % 2 == 0 ? 3 * d : d;
    }
    return (10 - sum % 10) % 10;
}

Kind kindOf(const QString &barcode)
{
    const QString shape = retailName(barcode);
    // The shape is tested first, so checkDigit and back() only see text of eight or more digits.
    if (shape.isEmpty() || checkDigit(barcode) != barcode.back().digitValue())
        return Kind::Code128;
    if (shape == QLatin1String("ITF-14"))
        return Kind::Itf14;
    if (shape == QLatin1String("EAN-8"))
        return Kind::Ean8;
    return shape == QLatin1String("UPC-A") ? Kind::UpcA : Kind::Ean13;
}

} // namespace BarcodeShape
