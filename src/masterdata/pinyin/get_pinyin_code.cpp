#include "masterdata/pinyin/get_pinyin_code.h"

#include "masterdata/pinyin/pinyin_tables.h"

#include <QStringEncoder>

namespace {

// Latin transliteration of the 24 Greek letters, in GBK order (row 0xA6, capitals from
// trail 0xA1, small letters from trail 0xC1).
constexpr const char *kGreek[24] = {
    "a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l", "m",
    "n", "x", "o", "p", "r", "s", "t", "u", "ph", "kh", "ps", "o",
};

bool isAsciiLetterOrDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Numbered symbols of row 0xA2 (trail 0xA1 and above): the number they show, or 0.
int rowTwoNumber(unsigned char trail)
{
    struct Range { unsigned char first, last; };
    // small Roman 1-10, 1.-20. (with full stop), (1)-(20), circled 1-10,
    // parenthesized ideographic 1-10, Roman 1-12
    static constexpr Range ranges[] = {
        {0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8}, {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC},
    };
    for (const Range &r : ranges)
        if (trail >= r.first && trail <= r.last)
            return trail - r.first + 1;
    return 0;
}

class Walker
{
public:
    explicit Walker(int options) : m_options(options) {}

    // Appends the pieces of a run of GBK bytes.
    void walk(const QByteArray &gbk)
    {
        const auto n = gbk.size();
        for (qsizetype i = 0; i < n;) {
            const auto lead = static_cast<unsigned char>(gbk[i]);
            // Only a pair inside the tables (lead 0x81-0xFE, trail 0x40-0xFE) is read as
            // one; any other byte stands alone.
            const auto trail = i + 1 < n ? static_cast<unsigned char>(gbk[i + 1]) : 0;
            const bool pair = lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE;
            if (!pair) {
                single(lead);
                ++i;
            } else {
                twoBytes(lead, trail);
                i += 2;
            }
        }
    }

    // A character without a reading: "?" when asked for, else nothing.
    void unknown()
    {
        if (m_options & PinyinMarkUnknown)
            m_out += QLatin1Char('?');
    }

    QString result(int maxLength) const { return maxLength > 0 ? m_out.left(maxLength) : QString(); }

private:
    void single(unsigned char c)
    {
        if (!(m_options & PinyinKeepOthers) && !isAsciiLetterOrDigit(c))
            return;
        if (c < 0x80)
            m_out += QLatin1Char(asciiUpper(char(c)));
        else if (c == 0x80)
            m_out += QChar(0x20AC); // the euro sign, GBK's only one-byte character above ASCII
        else
            m_out += QChar(QChar::ReplacementCharacter); // a lead byte without its trail byte
    }

    void twoBytes(unsigned char lead, unsigned char trail)
    {
        if (lead == 0xA2) {
            if (trail < 0xA1) {
                unknown();
            } else if (const int number = rowTwoNumber(trail)) {
                m_out += QString::number(number);
            }
            return;
        }
        if (lead == 0xA3) {
            // Full-width ASCII: the plain character, case kept.
            if (trail < 0xA1) {
                unknown();
                return;
            }
            const auto c = static_cast<unsigned char>(trail - 0x80);
            if ((m_options & PinyinKeepOthers) || isAsciiLetterOrDigit(c))
                m_out += QLatin1Char(char(c));
            return;
        }
        if (lead == 0xA6) {
            if (trail >= 0xA1 && trail <= 0xB8)
                m_out += QLatin1String(kGreek[trail - 0xA1]).toString().toUpper();
            else if (trail >= 0xC1 && trail <= 0xD8)
                m_out += QLatin1String(kGreek[trail - 0xC1]).toString().toUpper();
            else
                unknown();
            return;
        }
        const int syllable = PinyinTables::charIndex[(lead - 0x81) * 191 + (trail - 0x40)];
        if (syllable == 0) {
            unknown();
            return;
        }
        const char *text = PinyinTables::syllables[syllable];
        if (m_options & PinyinWholeSyllables) {
            for (int k = 0; k < 6 && text[k]; ++k)
                m_out += QLatin1Char(asciiUpper(text[k]));
        } else {
            m_out += QLatin1Char(asciiUpper(text[0]));
        }
    }

    int m_options;
    QString m_out;
};

} // namespace

QString GetPinyinCodeGbk(const QByteArray &gbk, int options, int maxLength)
{
    if (options < 0)
        return {};
    Walker w(options);
    w.walk(gbk);
    return w.result(maxLength);
}

namespace {
QByteArray g_codecName = QByteArrayLiteral("GBK");
} // namespace

bool pinyinCodecAvailable()
{
    return QStringEncoder(g_codecName.constData()).isValid();
}

void setPinyinCodecName(const QByteArray &name)
{
    g_codecName = name;
}

QString GetPinyinCode(const QString &text, int options, int maxLength)
{
    if (options < 0)
        return {};
    Walker w(options);
    const bool codec = pinyinCodecAvailable();
    if (codec) {
        QStringEncoder encoder(g_codecName.constData());
        const QByteArray gbk = encoder.encode(text);
        if (!encoder.hasError()) {
            w.walk(gbk);
            return w.result(maxLength);
        }
    }
    // Some character is outside GBK, or there is no codec: one character at a time, so
    // that each character that cannot be encoded counts as one without a reading. ASCII
    // is the same in GBK and needs no codec.
    for (qsizetype i = 0; i < text.size();) {
        qsizetype len = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            len = 2;
        if (len == 1 && text[i].unicode() < 0x80) {
            w.walk(QByteArray(1, char(text[i].unicode())));
        } else if (!codec) {
            w.unknown();
        } else {
            QStringEncoder encoder(g_codecName.constData());
            const QByteArray gbk = encoder.encode(QStringView(text).mid(i, len));
            if (encoder.hasError())
                w.unknown();
            else
                w.walk(gbk);
        }
        i += len;
    }
    return w.result(maxLength);
}
