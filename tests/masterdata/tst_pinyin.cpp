/*
 * Checks GetPinyinCode on QString text and GetPinyinCodeGbk on raw GBK bytes, both of which take
 * an option bit mask and a maximum length, along with the lookup tables behind them and the
 * switchable codec. The data rows give input, options and expected code, and the test bodies only
 * call the function and compare. As the rows show, option value 1 gives whole syllables instead of
 * initials, value 2 writes '?' for a character without a reading, value 4 keeps punctuation,
 * higher bits are ignored, and any negative mask yields an empty string. missingCodec changes a
 * process-wide codec name and restores it to GBK, so later tests see the normal codec.
 */
#include "masterdata/pinyin/get_pinyin_code.h"
#include "masterdata/pinyin/pinyin_tables.h"

#include <QStringDecoder>
#include <QTest>

class TestPinyin : public QObject
{
    Q_OBJECT
private slots:
    void pinyinCode_data();
    void pinyinCode();
    void gbkBytes_data();
    void gbkBytes();
    void cutToMaximumLength_data();
    void cutToMaximumLength();
    void tablesHaveTheirShape();
    void missingCodec();
};

void TestPinyin::pinyinCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("expected");
    // The row lambda turns the UTF-8 literals into QStrings, so inputs and expected codes are
    // compared as text.
    const auto row = [](const char *name, const char *text, int options, const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(text) << options << QString::fromUtf8(expected);
    };
    // Worked examples, with the options every caller uses.
    row("进销存", "进销存", 2, "JXC");
    row("ascii punctuation dropped", "ab-12", 2, "AB12");
    row("佛 has no reading", "佛像", 2, "?X");
    row("full width keeps case", "ＡＢｃ", 2, "ABc");
    row("full-width comma dropped", "中国，人民", 2, "ZGRM");
    // The enumeration comma is treated as a character without a reading and becomes '?', while the
    // full-width comma in the row above is plain punctuation and is dropped.
    row("enumeration comma unknown", "中国、人民", 2, "ZG?RM");
    // Symbols from the number rows give their digits, and Greek letters give Latin letters in
    // place of a pinyin initial.
    row("circled one", "①号", 2, "1H");
    row("greek alpha", "α射线", 2, "ASX");
    row("行长", "行长", 2, "HZ");
    row("whole syllables", "进销存", 3, "JINXIAOCUN");

    // Fixed readings of polyphones and of the characters that must keep theirs.
    row("中", "中", 3, "ZHONG");
    row("国", "国", 3, "GUO");
    row("行", "行", 3, "HANG");
    row("长", "长", 3, "ZHANG");
    row("重", "重", 3, "ZHONG");
    row("乐", "乐", 3, "LE");
    row("绿", "绿", 3, "LV");
    row("女", "女", 3, "NV");
    row("一", "一", 3, "YI");
    row("丂 (GBK extension)", "丂", 3, "YU");
    row("给 and 髟 have no reading", "给髟", 3, "??");
    row("略 whole", "略", 3, "LUE");
    row("谁 whole", "谁", 3, "SHUI");

    // Option bits.
    row("bit 1 clear drops unknown", "佛像、", 0, "X");
    row("bit 2 keeps ascii punctuation", "a-b c", 4, "A-B C");
    row("bit 2 keeps full-width punctuation", "中，Ａ", 6, "Z,A");
    row("bit 2 does not keep row A1", "中、国", 4, "ZG");
    // Value 7 combines all three bits: whole syllables, the ASCII hyphen kept, and '?' for the
    // row-A1 mark.
    row("all bits", "中-国、", 7, "ZHONG-GUO?");
    // 8 | 1 is 9; value 8 has no effect, so the result is the same as option 1: whole syllables
    // with no markers or punctuation.
    row("bits above 2 ignored", "中国", 8 | 1, "ZHONGGUO");
    // Both negative masks give an empty code, even though -1 has every bit set.
    row("negative options", "进销存", -1, "");
    row("negative options with every bit", "进销存", -2, "");

    // Punctuation only.
    row("ascii and full-width punctuation only", "-.,!，（）", 2, "");
    row("row A1 marks each give ?", "、。《》", 2, "????");
    row("empty", "", 2, "");

    // Number rows and Greek.
    row("number rows", "ⅰ⒛⑴⑩㈩Ⅻ", 2, "12011010" "12");
    // Some Greek letters map to two Latin letters: Θ and θ give TH, Φ gives PH, Χ gives KH and Ψ
    // gives PS, while Ω and ω give a single O.
    row("greek capitals and small", "ΘθΦΧΨΩω", 2, "THTHPHKHPSOO");

    // Characters outside GBK count as characters without a reading.
    row("outside GBK", "中\xF0\x9F\x98\x80国", 2, "Z?G");
    row("outside GBK dropped", "中\xF0\x9F\x98\x80国", 0, "ZG");
    // Under option 4 alone, an unencodable sign is neither kept as punctuation nor marked, so only
    // the letters are left.
    row("outside GBK, keep others", "a\xE2\x82\xA9" "b", 4, "AB"); // won sign
    // A literal '?' in the input counts as ASCII punctuation and is dropped, so it cannot be
    // mistaken for the unknown-character marker.
    row("literal question mark still punctuation", "中?国", 2, "ZG");
}

void TestPinyin::pinyinCode()
{
    QFETCH(QString, text);
    QFETCH(int, options);
    QFETCH(QString, expected);
    // A maximum length of 255 is longer than every expected code here, so truncation never affects
    // these rows.
    QCOMPARE(GetPinyinCode(text, options, 255), expected);
}

// Raw byte rows reach pairing rules that QString input cannot reach. A lead byte at the end of the
// input, or one followed by a low byte, stands on its own. Bytes outside the tables are never
// joined into a pair.
void TestPinyin::gbkBytes_data()
{
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char *name, QByteArray gbk, int options, const char *expected) {
        QTest::newRow(name) << gbk << options << QString::fromUtf8(expected);
    };
    row("pair", QByteArray("\xD6\xD0", 2), 2, "Z");
    row("empty positions D7FA-D7FE", QByteArray("\xD7\xFA\xD7\xFE", 4), 2, "??");
    row("row A2 below A1", QByteArray("\xA2\x50", 2), 2, "?");
    // This table entry produces nothing at all, not even '?', even though option 2 is set.
    row("row A2 empty entry", QByteArray("\xA2\xE3", 2), 2, "");
    row("row A6 outside greek", QByteArray("\xA6\xBA", 2), 2, "?");
    row("lead without trail at end", QByteArray("a\xD6", 2), 2, "A");
    row("lead before a low byte is single", QByteArray("\xD6" "1", 2), 2, "1");
    row("euro kept with bit 2", QByteArray("\x80", 1), 4, "\xE2\x82\xAC");
    row("euro dropped", QByteArray("\x80", 1), 2, "");
    // Bytes outside the tables are never read as a pair.
    row("lead FF stands alone", QByteArray("\xFF\x40" "a", 3), 2, "A");
    // With values 2 and 4 set, the unpaired bytes are kept as two separate characters instead of
    // being dropped.
    row("lead FF kept as unknown", QByteArray("\xFF\x40", 2), 6, "\xEF\xBF\xBD@");
    row("pair FE FF", QByteArray("\xFE\xFF", 2), 2, "");
    row("pair FE FF kept", QByteArray("\xFE\xFF", 2), 6, "\xEF\xBF\xBD\xEF\xBF\xBD");
    row("last table entry FE FE", QByteArray("\xFE\xFE", 2), 2, "?");
    row("trail FF after a lead", QByteArray("\xD6\xFF" "b", 3), 2, "B");
}

void TestPinyin::gbkBytes()
{
    QFETCH(QByteArray, gbk);
    QFETCH(int, options);
    QFETCH(QString, expected);
    QCOMPARE(GetPinyinCodeGbk(gbk, options, 255), expected);
}

// Truncation counts letters of the finished code, not syllables: 5 cuts JINXIAOCUN to JINXI in the
// middle of a syllable, and zero or a negative length gives an empty string.
void TestPinyin::cutToMaximumLength_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("expected");
    QTest::newRow("inside a syllable") << 5 << QStringLiteral("JINXI");
    QTest::newRow("exact") << 10 << QStringLiteral("JINXIAOCUN");
    QTest::newRow("longer than result") << 255 << QStringLiteral("JINXIAOCUN");
    QTest::newRow("zero") << 0 << QString();
    QTest::newRow("negative") << -3 << QString();
}

void TestPinyin::cutToMaximumLength()
{
    QFETCH(int, maxLength);
    QFETCH(QString, expected);
    QCOMPARE(GetPinyinCode(QStringLiteral("进销存"), 3, maxLength), expected);
}

void TestPinyin::tablesHaveTheirShape()
{
    // Every syllable fits six letters, is lower case, and 394 is the only empty entry.
    for (int i = 1; i <= 405; ++i) {
        const QByteArray s(PinyinTables::syllables[i]);
        QVERIFY2(s.size() <= 6, s.constData());
        QCOMPARE(s.toLower(), s);
        QCOMPARE(s.isEmpty(), i == 394);
    }
    // These syllables must never appear in the table, because the characters that would use them
    // are expected to have no reading.
    for (const char *missing : {"fo", "gei", "shei"})
        for (int i = 1; i <= 405; ++i)
            QVERIFY2(qstrcmp(PinyinTables::syllables[i], missing) != 0, missing);

    // Rows A1-A9 have no reading in the index; every GB2312 hanzi except the few
    // named ones has one.
    const auto at = [](int lead, int trail) { return PinyinTables::charIndex[(lead - 0x81) * 191 + (trail - 0x40)]; };
    for (int lead = 0xA1; lead <= 0xA9; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            QCOMPARE(at(lead, trail), std::uint16_t(0));
    int without = 0;
    // The hanzi area scanned here covers leads B0 to F7 and trails A1 to FE; only the eight
    // positions named in the comparison may lack a reading.
    for (int lead = 0xB0; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail)
            if (at(lead, trail) == 0)
                ++without;
    QCOMPARE(without, 5 + 3); // D7FA-D7FE, 佛, 给, 髟
    // 126 lead bytes (0x81 to 0xFE) times 191 trails covers the whole array; every value must be a
    // valid syllable number and must never point at the empty entry 394.
    for (int i = 0; i < 126 * 191; ++i)
        QVERIFY(PinyinTables::charIndex[i] <= 405 && PinyinTables::charIndex[i] != 394);
}

// Without the codec ASCII still gives its letters and digits, each other character
// counts as one without a reading.
void TestPinyin::missingCodec()
{
    // The availability flag and the code are captured before the codec name is restored, and only
    // then checked, so a failing check cannot leave the bad codec in place for later tests.
    QVERIFY(pinyinCodecAvailable());
    setPinyinCodecName("HL-NO-SUCH-CODEC");
    const bool available = pinyinCodecAvailable();
    const QString code = GetPinyinCode(QStringLiteral("ab中文1"));
    setPinyinCodecName("GBK");
    QVERIFY(!available);
    // Letters are upper-cased and the digit is kept; each of the two hanzi becomes '?' because
    // nothing can be looked up without the codec.
    QCOMPARE(code, QStringLiteral("AB??1"));
    QCOMPARE(GetPinyinCode(QStringLiteral("ab中文1")), QStringLiteral("ABZW1"));
}

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
