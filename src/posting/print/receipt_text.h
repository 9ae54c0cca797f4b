#pragma once
// The text lines of a till receipt for a sales issue, built apart from the printer so that
// they can be checked as text. Numbers carry two decimals and thousands separators; price
// and quantity stand right-aligned in 9 characters and the amount in 10.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ReceiptText {

// The receipt of sales bill billNum; `now` gives the time printed beside the working date.
// Throws DbError when a statement fails.
QStringList build(const QString &billNum, const QDateTime &now);

// Right-aligns a number text in `width` characters with blanks in front; a text shorter
// than 4 characters or at least `width` long is left as it is.
QString alignNumber(const QString &value, int width);

} // namespace ReceiptText
