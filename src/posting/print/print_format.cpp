/*
 * Turns stored values into the texts a bill prints. Each number form first treats an invalid, null
 * or whitespace-only value as blank and returns empty text. format is the single entry point for
 * layout columns and dispatches on the column's ReportFormat.
 */
#include "posting/print/print_format.h"
#include "posting/num_text.h"

#include <QLocale>
#include <cmath>

namespace PrintFormat {

namespace {
bool blank(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}
} // namespace

QString money(double value)
{
    // QLocale::C groups with "," when the group separator option is left on.
    QLocale c(QLocale::C);
    // The default options clear the C locale's own suppression of group separators.
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    // Example: -0.004 becomes 0 and prints "0.00"; -0.006 still prints "-0.01".
    if (std::abs(value) < 0.005)
        value = 0;   // no "-0.00"
    return c.toString(value, 'f', 2);
}

QString money(const QVariant &value)
{
    return blank(value) ? QString() : money(value.toDouble());
}

QString fixed2(const QVariant &value)
{
    if (blank(value))
        return {};
    double v = value.toDouble();
    if (std::abs(v) < 0.005)
        v = 0;
    // QString::number never groups digits, which is where this form differs from money.
    return QString::number(v, 'f', 2);
}

QString general(const QVariant &value)
{
    return blank(value) ? QString() : numText(value.toDouble());
}

QString format(const QVariant &value, ReportFormat f)
{
    switch (f) {
    case ReportFormat::Money: return money(value);
    case ReportFormat::General: return general(value);
    case ReportFormat::Fixed2: return fixed2(value);
    case ReportFormat::Text: break;
    }
    // Text columns are not blank-checked, so a whitespace-only string prints as it is; only a null
    // value prints empty.
    return value.isNull() ? QString() : value.toString();
}

QString stamp(const QDateTime &when)
{
    // "hh" is the 24-hour clock.
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace PrintFormat
