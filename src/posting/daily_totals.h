#pragma once
// The columns of the period-report table UBB: the period key theDate, then 30 values in
// this order. Sums are money (four decimals), counts of bills are integers.
#include <QStringList>

namespace DailyTotals {

const QStringList &valueColumns();   // CG1 … CG5, CT1 … CT5, FK1, FK2, XS1 … BY3
bool isCount(const QString &column); // CG5, CT5, FK2, XS5, XT5, SK2, BS3, BY3

} // namespace DailyTotals
