#include "posting/num_to_char.h"

#include <QStringList>
#include <cfenv>
#include <cmath>

namespace {

const QString kDigits[10] = {
    QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
    QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
    QStringLiteral("捌"), QStringLiteral("玖")};

// Unit of each of the fifteen positions, from the left; the last three are 元, 角, 分.
const QString kUnits[15] = {
    QStringLiteral("万"), QStringLiteral("仟"), QStringLiteral("佰"), QStringLiteral("拾"),
    QStringLiteral("亿"), QStringLiteral("仟"), QStringLiteral("佰"), QStringLiteral("拾"),
    QStringLiteral("万"), QStringLiteral("仟"), QStringLiteral("佰"), QStringLiteral("拾"),
    QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")};

// Clean-up of the zero digits, each applied to the whole text before the next.
const QPair<QString, QString> kCleanUp[13] = {
    {QStringLiteral("零元"), QStringLiteral("元")},
    {QStringLiteral("零拾"), QStringLiteral("零")},
    {QStringLiteral("零佰"), QStringLiteral("零")},
    {QStringLiteral("零仟"), QStringLiteral("零")},
    {QStringLiteral("零万"), QStringLiteral("万")},
    {QStringLiteral("零亿"), QStringLiteral("亿")},
    {QStringLiteral("亿万"), QStringLiteral("亿")},
    {QStringLiteral("零零零"), QStringLiteral("零")},
    {QStringLiteral("零零"), QStringLiteral("零")},
    {QStringLiteral("零万"), QStringLiteral("万")},
    {QStringLiteral("零亿"), QStringLiteral("亿")},
    {QStringLiteral("亿万"), QStringLiteral("亿")},
    {QStringLiteral("零元"), QStringLiteral("元")}};

// The amount in fen, rounded to the nearest integer with halves going to the even one.
double toFen(double amount)
{
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double fen = std::nearbyint(amount * 100.0);
    std::fesetround(mode);
    return fen;
}

QString capitals(double fen)   // fen >= 1, integral
{
    QString s = QString::number(fen, 'f', 0).rightJustified(15, QLatin1Char(' '));
    s.truncate(15);
    QString text;
    for (int i = 0; i < 15; ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char(' '))
            continue;
        text += kDigits[c.digitValue()];
        text += kUnits[i];
    }
    for (const auto &r : kCleanUp)
        text.replace(r.first, r.second);
    if (text.contains(QStringLiteral("零分")))
        text.replace(QStringLiteral("零角"), QStringLiteral("整"));
    else
        text.replace(QStringLiteral("零角"), QStringLiteral("零"));
    text.remove(QStringLiteral("零分"));
    return text;
}

} // namespace

QString NumToChar(double amount)
{
    if (!std::isfinite(amount))
        return {};
    const double fen = toFen(amount);
    if (fen == 0.0)
        return {};
    if (fen < 0.0)
        return QStringLiteral("负") + capitals(-fen);
    return capitals(fen);
}
