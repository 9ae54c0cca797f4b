/*
 * Reports a due alarm only when myTX is exactly "True" and at least one UKC row of a shop whose
 * theDel is '否' meets condition().
 */
#include "app/stock_alarm.h"
#include "storage/globals.h"
#include "storage/sql.h"

namespace StockAlarm {
bool due()
{
    if (myTX != QLatin1String("True"))
        return false;
    return Sql::exists(QStringLiteral(
        "select UKC.ID from UKC INNER JOIN SShop ON UKC.SID=SShop.ID Where (SShop.theDel = '否')")
        + condition() + Sql::limit1());
}
}
