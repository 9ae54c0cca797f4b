/*
 * Checks typed numbers against one of three patterns, cuts text to a GBK byte budget without
 * splitting a character, and builds the two standard refusal messages.
 */
#include "masterdata/field_text.h"

#include <QRegularExpression>

namespace FieldText {

QString number(const QString &text, NumberKind kind, const QString &caption, double *value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *value = 0.0;
        return {};
    }
    // Decimal accepts "12", "12.", "12.5" and ".5" but not "." or "1.2"; the patterns are static,
    // so they are built only once.
    static const QRegularExpression decimal(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression signedDecimal(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QRegularExpression &re = kind == Digits ? digits : kind == Decimal ? decimal : signedDecimal;
    if (!re.match(t).hasMatch()) {
        return kind == Digits ? QStringLiteral("%1 只能录入整数，请重新录入！").arg(caption)
                              : QStringLiteral("%1 只能录入数字，请重新录入！").arg(caption);
    }
    *value = t.toDouble();
    return {};
}

QString cutBytes(const QString &t, int maxBytes)
{
    int bytes = 0;
    qsizetype end = 0;
    while (end < t.size()) {
        // A surrogate pair counts as two bytes in total: only the high unit's size is added, and
        // both units are stepped over together.
        const bool pair = t.at(end).isHighSurrogate() && end + 1 < t.size() && t.at(end + 1).isLowSurrogate();
        const int size = t.at(end).unicode() < 0x80 ? 1 : 2;
        // Example: "ab中" with maxBytes 3 gives a=1 and b=1; 中 would make 4, so the result is "ab".
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += pair ? 2 : 1;
    }
    return text(t.left(end));
}

QString emptyMessage(const QString &caption)
{
    return QStringLiteral("%1 不能为空，请重新录入！").arg(caption);
}

QString existsMessage(const QString &caption)
{
    return QStringLiteral("%1 已存在，请重新录入！").arg(caption);
}

} // namespace FieldText
