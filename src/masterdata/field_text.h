#pragma once
// Checks and clean-up of typed field texts before they are saved.
#include <QString>

namespace FieldText {

enum NumberKind {
    Decimal,        // digits with at most one "." (prices, quantities, balances)
    Digits,         // digits only (discount percent)
    SignedDecimal   // an optional "-" before a decimal (stock limits)
};

// Empty text means 0. Otherwise the text (blanks around it ignored) must be a number of
// the kind; *value gets it. Returns the refusal message naming the field, or empty.
QString number(const QString &text, NumberKind kind, const QString &caption, double *value);

// The text as it is written: never a null text (which would be stored as NULL, and
// NULL equals nothing, not even an empty text in the duplicate tests).
inline QString text(const QString &t) { return t.isNull() ? QStringLiteral("") : t; }

// The text cut to the field's maximum length (UTF-16 units), never inside a character: a
// character outside the basic plane (𠀀, an emoji) that would be cut in two is left out.
inline QString cut(const QString &t, int maxLength)
{
    QString s = t.left(maxLength);
    if (s.size() < t.size() && !s.isEmpty() && s.back().isHighSurrogate())
        s.chop(1);
    return text(s);
}

// The text cut so that its GBK form takes at most maxBytes bytes (one byte for ASCII, two
// for every other character); a character is never split.
QString cutBytes(const QString &t, int maxBytes);

QString emptyMessage(const QString &caption);     // "<caption> 不能为空，请重新录入！"
QString existsMessage(const QString &caption);    // "<caption> 已存在，请重新录入！"

} // namespace FieldText
