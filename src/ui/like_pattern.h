#pragma once
// Searching "contains" with LIKE and a bound value: the typed text is matched literally,
// so a %, _ or backslash in it is a character, not a wildcard.
#include <QString>

namespace LikePattern {

// "theName" -> "theName LIKE ? ESCAPE '\'" (one placeholder).
inline QString contains(const QString &column)
{
    return column + QStringLiteral(" LIKE ? ESCAPE '\\'");
}

// The value bound to such a placeholder: the text with its wildcards escaped, between %.
inline QString value(const QString &text)
{
    QString v;
    v.reserve(text.size() + 4);
    v += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            v += QLatin1Char('\\');
        v += c;
    }
    v += QLatin1Char('%');
    return v;
}

} // namespace LikePattern
