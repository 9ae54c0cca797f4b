/*
 * Builds the price-history statement for one trading unit and one goods item. It picks the
 * purchase-receipt or sales-issue table pair by kind and binds the unit and goods IDs as its two
 * parameters, in that order.
 */
#include "bills/entry/price_history.h"

namespace PriceHistory {

LookupStatement statement(const QString &kind, qint64 unitId, qint64 goodsId)
{
    QString head, lines, date;
    if (kind == QLatin1String("CG")) {
        head = QStringLiteral("UJH");
        lines = QStringLiteral("UJH_List");
        date = QStringLiteral("采购日期");
    } else if (kind == QLatin1String("XS")) {
        head = QStringLiteral("UXS");
        lines = QStringLiteral("UXS_List");
        date = QStringLiteral("销售日期");
    } else {
        return {};
    }
    const QString s = QStringLiteral(
        "select %1.myDate as %3,%1.theNum as 单号,SShop.theNum as 商品编码,SShop.theName as 商品名称,theStand as 规格,"
        "theUnit as 单位,thePrice as 单价,%2.theCount as 数量,theSum as 金额 "
        "from (%2 INNER JOIN (%1 INNER JOIN SUnits ON %1.UID = SUnits.ID) ON %2.theNum = %1.theNum) "
        "INNER JOIN SShop ON %2.SID = SShop.ID Where (%1.theDel='否') AND (%1.UID = ?) AND (%2.SID = ?) "
        "order by %2.ID desc").arg(head, lines, date);
    return {s, {unitId, goodsId}};
}

} // namespace PriceHistory
