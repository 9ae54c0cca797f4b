#include "posting/num_text.h"
#include "storage/sql.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>

QString sumText(double value) { return numText(Sql::money(value)); }

QString numText(double value)
{
    if (!std::isfinite(value) || std::fabs(value) < 1e-10)
        return QStringLiteral("0");
    if (std::fabs(value) >= 1e21)
        return QString::number(value, 'g', 15);

    // Fifteen significant digits, correctly rounded, as d.dddddddddddddde±x.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const char *p = buf;
    const bool negative = (*p == '-');
    if (negative)
        ++p;
    QString digits;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits.append(QLatin1Char(*p));
    }
    const int exponent = std::atoi(p + 1);   // p points at 'e'
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString text;
    if (exponent < 0) {
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (exponent + 1 >= digits.size()) {
        text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    }
    if (text == QLatin1String("0"))
        return text;
    return negative ? QLatin1Char('-') + text : text;
}

bool parseNumber(const QString &text, double *out)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!pattern.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);   // QString::toDouble always reads the C format
    if (!ok || !std::isfinite(v))
        return false;
    if (out)
        *out = v;
    return true;
}
