#pragma once
// The text of a number as windows show it and as it is typed back.
#include <QString>

// General decimal text: at most 15 significant digits, no digit grouping, no fixed
// decimals, no trailing zeros, "." as the decimal point whatever the locale.
//   2.5 * 3 -> "7.5", 10 * 3 -> "30", 0.1 + 0.2 -> "0.3", -0.5 -> "-0.5"
// Range:
//   - a magnitude below 1e-10 gives "0": nothing the books hold is that small (money and
//     quantities keep four decimals), so such a value is what is left of a floating-point
//     sum that should be zero (0.3 - 0.1 - 0.2) and must not show as digits;
//   - from 1e-10 up to below 1e21 the text is plain positional: 0.00001 -> "0.00001",
//     123456789012345678 -> "123456789012346000" (rounded to 15 significant digits);
//   - from 1e21 on the text is scientific with 15 significant digits: 1e21 -> "1e+21",
//     -2.5e300 -> "-2.5e+300" (no plain text of such a number would fit a window);
//   - NaN and infinities give "0"; negative zero gives "0".
// parseNumber() reads back every text this produces.
QString numText(double value);

// The text of a total of money or quantities: rounded to the four decimals the books
// keep, so that the floating-point residue a long sum or a difference gathers never shows
// (-866833.978000001 -> "-866833.978"), then as numText().
QString sumText(double value);

// Strict reading of a typed number: optional sign, digits with at most one ".", an
// optional exponent ("1e3", "2.5E-2"); ".5" and "5." are accepted; blanks around the
// number are ignored. Grouping ("1,000"), a decimal comma, "inf", "nan", hex, an empty
// text and trailing characters are refused. On refusal *out is left unchanged.
bool parseNumber(const QString &text, double *out);
