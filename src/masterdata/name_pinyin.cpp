/*
 * Computes a name's stored initials through GetPinyinCode, options 2, length 255.
 */
#include "masterdata/name_pinyin.h"
#include "masterdata/pinyin/get_pinyin_code.h"

QString namePinyin(const QString &name)
{
    return GetPinyinCode(name, 2, 255);
}
