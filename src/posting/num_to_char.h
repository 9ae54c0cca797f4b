#pragma once
// The amount of a bill in Chinese capital numerals (大写金额), as stored in theDX.
#include <QString>

// Examples: 1234.56 -> "壹仟贰佰叁拾肆元伍角陆分", 100 -> "壹佰元整",
// 10.05 -> "壹拾元零伍分", 0.5 -> "伍角", 0 -> "" (empty).
// The amount is taken in fen, rounded half to even (0.125 -> "壹角贰分"). Fifteen digit
// positions are available, up to 9999999999999.99; of a longer amount only the first
// fifteen digits are converted. A negative amount gives "负" followed by the text of its
// absolute value (-12.5 -> "负壹拾贰元伍角"); an amount that rounds to 0 fen, and a value
// that is not a number, give the empty text.
QString NumToChar(double amount);
