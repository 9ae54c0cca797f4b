#pragma once
// The pinyin initials stored with a goods or unit name (thePY), as every save computes
// them: initials, "?" for a character without a reading, punctuation dropped, at most
// 255 characters.
#include <QString>

QString namePinyin(const QString &name);
