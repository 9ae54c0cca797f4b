#include "posting/num_text.h"
#include "storage/sql.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

QString sumText(double value) { return numText(Sql::money(value)); }

QString numText(double value)
{
    if (!std::isfinite(value) || std::fabs(value) < 1e-10)
        return QStringLiteral("0");
    if (std::fabs(value) >= 1e21)
        return QString::number(value, 'g', 15);

    // Fifteen significant digits, correctly rounded, as d.dddddddddddddde±x. Built in
    // character buffers: the saves turn every figure of every line into text.
    char scientific[40];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific - 1, value,
                                       std::chars_format::scientific, 14);
    *written.ptr = '\0';
    const char *p = scientific;
    const bool negative = (*p == '-');
    if (negative)
        ++p;
    char digits[20];
    int count = 0;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits[count++] = *p;
    }
    const int exponent = std::atoi(p + 1);   // p points at 'e'
    while (count > 1 && digits[count - 1] == '0')
        --count;
    if (count == 1 && digits[0] == '0')
        return QStringLiteral("0");

    // Below 1e21 and from 1e-10 on: at most 21 digits before the point, 9 zeros after it.
    char text[48];
    int length = 0;
    if (negative)
        text[length++] = '-';
    const auto put = [&](const char *from, int n) {
        std::memcpy(text + length, from, size_t(n));
        length += n;
    };
    const auto zeros = [&](int n) {
        std::memset(text + length, '0', size_t(n));
        length += n;
    };
    if (exponent < 0) {
        put("0.", 2);
        zeros(-exponent - 1);
        put(digits, count);
    } else if (exponent + 1 >= count) {
        put(digits, count);
        zeros(exponent + 1 - count);
    } else {
        put(digits, exponent + 1);
        text[length++] = '.';
        put(digits + exponent + 1, count - exponent - 1);
    }
    return QString::fromLatin1(text, length);
}

namespace {

// The value of a plain decimal text (an optional sign, digits with at most one "." and a
// digit on at least one side of it, no exponent: nearly every number a bill holds),
// without the pattern below; false for any other text, which the full reading decides.
bool readPlainDecimal(QStringView t, double *value)
{
    char latin[32];
    if (t.isEmpty() || t.size() >= qsizetype(sizeof latin))
        return false;
    int digits = 0;
    bool point = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && !point)
            point = true;
        else if ((c == u'-' || c == u'+') && i == 0)
            ;
        else
            return false;
        latin[i] = char(c);
    }
    if (digits == 0)
        return false;
    // std::from_chars takes a minus but no plus; both round correctly, as QString does.
    const char *first = latin[0] == '+' ? latin + 1 : latin;
    const char *last = latin + t.size();
    double v = 0;
    const auto read = std::from_chars(first, last, v);
    if (read.ec != std::errc() || read.ptr != last)
        return false;
    *value = v;
    return true;
}

} // namespace

bool parseNumber(const QString &text, double *out)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    double plain = 0;
    if (readPlainDecimal(QStringView(text).trimmed(), &plain)) {
        if (out)
            *out = plain;
        return true;
    }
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
