/*
 * Formats money with two fixed decimals and builds bold fonts of a given point size.
 */
#include "bills/retail/tfrm_till_look.h"

namespace TillLook {

QString money(double value)
{
    return QString::number(value, 'f', 2);
}

QFont bold(int points)
{
    QFont f;
    f.setPointSize(points);
    f.setBold(true);
    return f;
}

} // namespace TillLook
