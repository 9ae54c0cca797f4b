#include "storage/data_reset.h"
#include "storage/database.h"
#include "storage/dialect.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "storage/unit_openings.h"

#include <QScopeGuard>
#include <algorithm>

namespace DataReset {

// The stock-takes go with the loss and surplus bills they post, and with the stock and
// the goods they count. The till's sales and held sales go with the sales bills, the held
// sales also with the goods they name.
const QList<Group> &groups()
{
    static const QList<Group> g = {
        {QStringLiteral("采购入库单"), {"UJH", "UJH_FK", "UJH_List"}},
        {QStringLiteral("采购退货单"), {"UCG_O", "UCG_O_List", "UCG_O_SK"}},
        {QStringLiteral("销售出库单"), {"UXS", "UXS_List", "UXS_SK", "URetailSale", "URetailHoldLine", "URetailHold", "URetailReturn",
                                        "URetailShiftLine", "URetailShiftBill", "URetailShift"}},
        {QStringLiteral("销售退货单"), {"UXS_O", "UXS_O_FK", "UXS_O_List", "URetailReturn", "URetailShiftLine",
                                        "URetailShiftBill", "URetailShift"}},
        {QStringLiteral("商品调拨单"), {"UDB", "UDB_List"}},
        {QStringLiteral("商品报损单"), {"UBS", "UBS_List", "UPD_List", "UPD"}},
        {QStringLiteral("商品报溢单"), {"UBY", "UBY_List", "UPD_List", "UPD"}},
        {QStringLiteral("商品拆装单"), {"UCZ", "UCZ_I_List", "UCZ_O_List"}},
        {QStringLiteral("付款单"), {"UFK"}},
        {QStringLiteral("收款单"), {"USK"}},
        {QStringLiteral("商品库存"), {"UKC", "UBatch", "UList", "SWare", "UPD_List", "UPD"}},
        {QStringLiteral("商品信息"), {"SShop", "SShopUnit", "SShopPrice", "UBatch", "SType", "SList", "UPD_List", "UPD", "URetailHoldLine", "URetailHold"}},
        {QStringLiteral("往来单位信息"), {"SUnits", "SUnitsQC", "SMember"}},
    };
    return g;
}

QString confirmation()
{
    if (!Database::onServer())
        return question();
    return question() + QStringLiteral("\n\n数据库在服务器上，为所有工作站共用：清空后，每个工作站的这些数据都没有了。")
        + Database::workstationsNote();
}

void run(const QList<int> &chosen)
{
    QList<int> order = chosen;
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    if (order.isEmpty())
        return;
    // Other workstations waiting for the write lock meanwhile are told what holds it.
    Dialect::announce(QStringLiteral("reset"));
    const auto plain = qScopeGuard([] { Dialect::announce({}); });
    TransactionGuard guard;
    bool bills = false;
    QStringList emptied;
    for (int i : order) {
        if (i >= 0 && i < groups().size())
            for (const QString &table : groups().at(i).tables) {   // fixed names from the list above
                Sql::exec(QStringLiteral("DELETE FROM ") + table);
                emptied.append(table);
            }
        bills = bills || (i >= 0 && i < BillGroups);
    }
    // The units keep their balances when bills are emptied: what they hold now is the
    // opening of the books that start anew.
    if (bills) {
        Sql::exec(QStringLiteral("DELETE FROM SUnitsQC"));
        UnitOpenings::deriveMissing();
    }
    // Every other workstation finds the books replaced at its next action.
    Database::markBooksReplaced();
    guard.commit();
    // The planner would otherwise go on planning for the rows that are gone.
    emptied.removeDuplicates();
    Database::refreshStatistics(emptied);
}

} // namespace DataReset
