// Amount in Chinese capitals.
#include "posting/tfrm_dm.h"

#include <QTest>

class TstNumToChar : public QObject
{
    Q_OBJECT
private slots:
    void amounts_data();
    void amounts();
};

// The amount is first rounded to whole fen, half to even. Digits take the unit of their place
// within the wan and yi groups. A run of zeros between non-zero digits becomes one 零. 整 ends
// amounts with no jiao or fen. Zero gives an empty string, and a negative amount gets 负 in front.
void TstNumToChar::amounts_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1234.56") << 1234.56 << "壹仟贰佰叁拾肆元伍角陆分";
    QTest::newRow("100") << 100.0 << "壹佰元整";
    QTest::newRow("10000") << 10000.0 << "壹万元整";
    // Because the jiao digit is 0, 零 stands between 元 and 伍分.
    QTest::newRow("10.05") << 10.05 << "壹拾元零伍分";
    QTest::newRow("0.5") << 0.5 << "伍角";
    QTest::newRow("1000010") << 1000010.0 << "壹佰万零壹拾元整";
    QTest::newRow("20304.05") << 20304.05 << "贰万零叁佰零肆元零伍分";
    QTest::newRow("100000000") << 100000000.0 << "壹亿元整";
    QTest::newRow("zero") << 0.0 << "";
    QTest::newRow("below half a fen") << 0.004 << "";
    // 0.125 fen-rounds to even as 0.12, and 0.375 rounds up to 0.38.
    QTest::newRow("half fen to even, down") << 0.125 << "壹角贰分";
    QTest::newRow("half fen to even, up") << 0.375 << "叁角捌分";
    QTest::newRow("one fen") << 0.01 << "壹分";
    QTest::newRow("jiao and fen") << 0.56 << "伍角陆分";
    QTest::newRow("yuan and fen") << 1.05 << "壹元零伍分";
    QTest::newRow("yuan and jiao") << 1.5 << "壹元伍角";
    QTest::newRow("largest") << 9999999999999.99 << "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
    QTest::newRow("yi and wan") << 100010000.0 << "壹亿零壹万元整";
    // Sixteen digits: only the first fifteen are read, each taking the unit of its place.
    QTest::newRow("beyond fifteen digits") << 12345678901234.56 << "壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元肆角伍分";
    QTest::newRow("negative") << -1234.56 << "负壹仟贰佰叁拾肆元伍角陆分";
    QTest::newRow("negative whole") << -100.0 << "负壹佰元整";
    // Rounded to fen this is zero, so the empty result carries no 负 either.
    QTest::newRow("negative below a fen") << -0.001 << "";
}

void TstNumToChar::amounts()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(TfrmDM::NumToChar(amount), expected);
}

QTEST_GUILESS_MAIN(TstNumToChar)
#include "tst_num_to_char.moc"
