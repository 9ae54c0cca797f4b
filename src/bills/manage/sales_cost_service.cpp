/*
 * Checks a typed cost price and writes it to one sales line's theJJ; costText multiplies price by
 * quantity through the entry parser and formats with numText.
 */
#include "bills/manage/sales_cost_service.h"
#include "bills/entry/entry_numbers.h"
#include "bills/entry/entry_totals.h"
#include "posting/num_text.h"
#include "posting/tfrm_dm.h"

namespace SalesCostService {

QString costText(const QString &costPrice, const QString &quantity)
{
    return numText(EntryTotals::number(costPrice) * EntryTotals::number(quantity));
}

EntryCheck save(qint64 lineId, const QString &costPrice)
{
    const QString field = QStringLiteral("cost");
    if (costPrice.isEmpty())
        return EntryCheck::fail(QStringLiteral("成本单价 不能为空！"), field);
    const EntryCheck c = EntryNumbers::checkBox(costPrice, QStringLiteral("成本单价"), field);
    if (!c.ok())
        return c;
    // The parsed number is bound, not the text, so the stored value is the one checkBox accepted.
    TfrmDM::mySQL(QStringLiteral("UPDATE UXS_List SET theJJ = ? WHERE (ID = ?)"),
                  {EntryTotals::number(costPrice), lineId});
    return EntryCheck::pass();
}

QString savedText() { return QStringLiteral("商品成本修改 保存成功！"); }

} // namespace SalesCostService
