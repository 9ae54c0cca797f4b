// Number text of the windows, and the strict reading of typed numbers.
#include "posting/num_text.h"

#include <QTest>
#include <cmath>
#include <limits>

class TstNumText : public QObject
{
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void roundTrip_data();
    void roundTrip();
    void parse_data();
    void parse();
};

// Text keeps up to fifteen significant digits, with no grouping and no trailing zeros. It stays
// plain from 1e-10 up to just below 1e21. Smaller magnitudes, NaN, infinity and −0 print "0". For
// example, 0.1 + 0.2 = 0.30000000000000004, which at fifteen digits is 0.3.
void TstNumText::text_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("2.5*3") << 2.5 * 3 << "7.5";
    QTest::newRow("10*3") << 10.0 * 3 << "30";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative") << -0.5 << "-0.5";
    QTest::newRow("money four decimals") << 1234.5678 << "1234.5678";
    QTest::newRow("1/3 fifteen digits") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("2/3 rounds") << 2.0 / 3 << "0.666666666666667";
    QTest::newRow("no grouping") << 1234567.0 << "1234567";
    // The residue is about 5.6e-17, below 1e-10, so it prints as "0" rather than in scientific
    // form. The same holds for the negative residue in the next row.
    QTest::newRow("residue of a zero sum") << (0.1 + 0.2) - 0.3 << "0";
    QTest::newRow("negative residue") << 0.3 - 0.1 - 0.2 << "0";
    QTest::newRow("small plain") << 0.00001 << "0.00001";
    QTest::newRow("smallest plain") << 1e-10 << "0.0000000001";
    QTest::newRow("below smallest") << 9e-11 << "0";
    QTest::newRow("15 digits exact") << 123456789012345.0 << "123456789012345";
    // Eighteen digits are rounded to fifteen significant digits, and zeros fill the places up to
    // the decimal point.
    QTest::newRow("18 digits rounded") << 123456789012345678.0 << "123456789012346000";
    QTest::newRow("1e15 plain") << 1e15 << "1000000000000000";
    QTest::newRow("largest plain") << 9.99999999999999e20 << "999999999999999000000";
    // From 1e21 up, the text switches to scientific form with a signed exponent.
    QTest::newRow("1e21 scientific") << 1e21 << "1e+21";
    QTest::newRow("huge negative") << -2.5e300 << "-2.5e+300";
    QTest::newRow("carry to next power") << 9.9999999999999999 << "10";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "0";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0";
}

void TstNumText::text()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(numText(value), expected);
}

// Every value here has at most fifteen significant digits, so its fifteen-digit text must parse
// back to exactly the same double.
void TstNumText::roundTrip_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("price") << 19.99;
    QTest::newRow("negative") << -0.0001;
    QTest::newRow("large") << 123456789012345.0;
    QTest::newRow("scientific") << 3.25e25;
    QTest::newRow("small") << 1.5e-9;
}

void TstNumText::roundTrip()
{
    QFETCH(double, value);
    double back = 0;
    QVERIFY(parseNumber(numText(value), &back));
    QCOMPARE(back, value);
}

// The accepted form is an optional sign, digits with at most one point and at least one digit, and
// an optional exponent, with blanks allowed only around the whole. Grouping, commas, full-width
// digits, inf, nan, hex and overflow to infinity are refused.
void TstNumText::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "30" << true << 30.0;
    QTest::newRow("decimal") << "7.5" << true << 7.5;
    QTest::newRow("signs") << "-0.25" << true << -0.25;
    QTest::newRow("plus") << "+4" << true << 4.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("sign and point") << "+.5" << true << 0.5;
    QTest::newRow("negative trailing point") << "-5." << true << -5.0;
    QTest::newRow("leading zeros") << "007.50" << true << 7.5;
    // Any number of digits is accepted; the value is rounded to the nearest double, here 0.1.
    QTest::newRow("forty digits") << "0.1000000000000000055511151231257827021181" << true << 0.1;
    QTest::newRow("exponent") << "2.5E-2" << true << 0.025;
    QTest::newRow("blanks around") << "  12 " << true << 12.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "  " << false << 0.0;
    QTest::newRow("grouping") << "1,000" << false << 0.0;
    QTest::newRow("decimal comma") << "1,5" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("two signs") << "+-5" << false << 0.0;
    QTest::newRow("sign inside") << "5-" << false << 0.0;
    QTest::newRow("full-width digits") << "１２" << false << 0.0;
    QTest::newRow("trailing letters") << "12abc" << false << 0.0;
    QTest::newRow("inner blank") << "1 2" << false << 0.0;
    QTest::newRow("lone sign") << "-" << false << 0.0;
    QTest::newRow("lone point") << "." << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("overflow") << "1e400" << false << 0.0;
}

void TstNumText::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // The −99 preset shows that a refused text leaves the output untouched, which the second
    // comparison checks.
    double out = -99;
    QCOMPARE(parseNumber(text, &out), ok);
    QCOMPARE(out, ok ? value : -99.0);
}

QTEST_GUILESS_MAIN(TstNumText)
#include "tst_num_text.moc"
