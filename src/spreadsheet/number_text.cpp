/*
 * Turns spreadsheet cell numbers into the texts the tables keep: plain decimals with no exponent,
 * and day numbers as dates, times of day, or both. Dates are rounded down to whole days and times
 * to the nearest second. serialDateTime rounds once to whole seconds and then passes the whole
 * days to serialDate, so a time that rounds up to midnight moves the date on by a day.
 */
#include "spreadsheet/sheet_reader.h"

#include <QDate>
#include <QTime>
#include <charconv>
#include <cmath>

namespace SheetReader {

QString numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    // This also catches -0.0, which compares equal to 0.0 and would otherwise print as "-0".
    if (value == 0.0)
        return QStringLiteral("0");
    // In fixed form the largest finite double prints about 309 digits before the point, so 400
    // bytes hold any finite value.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

QString serialDate(double serial, bool from1904)
{
    // Up to the last day a spreadsheet knows, 9999-12-31.
    if (!std::isfinite(serial) || serial < 1 || serial >= 2958466)
        return {};
    const qint64 days = qint64(std::floor(serial));
    QDate d;
    if (from1904)
        d = QDate(1904, 1, 1).addDays(days);
    else
        // Day 60 is the 29 February 1900 that never was; days before it count from one day later.
        d = days < 61 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {
QString clock(qint64 seconds)
{
    // The remainder keeps the seconds within one day, so 86400 seconds gives "00:00:00".
    return QTime(0, 0).addSecs(int(seconds % 86400)).toString(QStringLiteral("HH:mm:ss"));
}
} // namespace

QString serialTime(double serial)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return {};
    // Only the fraction of the day counts. For example, 1.75 gives 0.75 × 86400 = 64800 s, which
    // is "18:00:00".
    return clock(std::llround((serial - std::floor(serial)) * 86400.0));
}

QString serialDateTime(double serial, bool from1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return {};
    const qint64 seconds = std::llround(serial * 86400.0);
    // Integer division drops the time of day. For example, 45000.9999999 rounds to 3888086400 s,
    // which is day 45001, so the date follows the midnight carry. A serial below 1 gives no date,
    // and then the whole result is empty.
    const QString date = serialDate(double(seconds / 86400), from1904);
    return date.isEmpty() ? QString() : date + QLatin1Char(' ') + clock(seconds);
}

} // namespace SheetReader
