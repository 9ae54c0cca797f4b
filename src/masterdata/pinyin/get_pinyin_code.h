#pragma once
// Pinyin initials of a name, as stored in thePY of goods and trading units.
#include <QString>

// Option bits of GetPinyinCode.
enum PinyinOption : int {
    PinyinWholeSyllables = 1,  // whole syllables instead of first letters
    PinyinMarkUnknown = 2,     // "?" for a character without a reading instead of nothing
    PinyinKeepOthers = 4,      // keep characters that are not letters or digits
};

// The options every caller uses when saving a name: initials, "?" for a character
// without a reading, punctuation dropped.
constexpr int PinyinDefaultOptions = PinyinMarkUnknown;
constexpr int PinyinDefaultMaxLength = 255;

// Walks the GBK encoding of text byte by byte. Letters and digits of ASCII are kept
// (upper-cased), Chinese characters give their syllable or its first letter, numbered
// symbols give their number, full-width ASCII gives its character (case kept), Greek
// letters their Latin transliteration. A character outside GBK counts as one without a
// reading. Negative options give an empty text; the result is cut to maxLength.
QString GetPinyinCode(const QString &text, int options = PinyinDefaultOptions,
                      int maxLength = PinyinDefaultMaxLength);

// The same walk over text already in GBK bytes.
QString GetPinyinCodeGbk(const QByteArray &gbk, int options = PinyinDefaultOptions,
                         int maxLength = PinyinDefaultMaxLength);

// True when Qt has the GBK codec the walk needs. Without it a name keeps only its ASCII
// letters and digits and every other character counts as one without a reading; the
// start-up says so once.
bool pinyinCodecAvailable();

// The codec GetPinyinCode encodes with, "GBK"; tests name a missing one.
void setPinyinCodecName(const QByteArray &name);
