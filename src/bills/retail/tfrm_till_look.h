#pragma once
// What the till's windows show alike: money in two decimals (the figures a cashier reads
// out and counts) and the large bold type of the amounts.
#include <QFont>
#include <QString>

namespace TillLook {

QString money(double value);   // "12.50"
QFont bold(int points);

} // namespace TillLook
