#include "masterdata/name_pinyin.h"

// Stand-in until the pinyin tables arrive: letters and digits only.
QString namePinyin(const QString &name)
{
    QString out;
    for (const QChar c : name)
        if (c.unicode() < 0x80 && c.isLetterOrNumber())
            out += c.toUpper();
    return out.left(255);
}
