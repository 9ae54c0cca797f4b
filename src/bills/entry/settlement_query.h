#pragma once
// The settlement queries (采购入库付款查询, 采购退货收款查询, 销售出库收款查询, 销售退货付款查询):
// the settlement rows of one kind, each with its bill's header and trading unit, newest bill
// number first; deleted bills are left out, and pre-stored ones where the kind has them.
// A settlement written at save time and one written later by the settlement dialog are
// listed alike. What differs between the four kinds is data, given here.
#include "bills/entry/settlement_service.h"

#include <QString>

namespace SettlementQuery {

struct Def
{
    QString caption;       // "采购入库付款查询"
    QString header;        // "UJH"
    QString table;         // "UJH_FK"
    QString billDate;      // the bill-date caption and alias: "采购日期"
    QString unitBox;       // the unit filter's caption: "供  应  商"
    QString unitAlias;     // "供应商"
    QString person;        // "theFKR"
    QString date;          // "FKDate"
    QString word;          // "付" / "收": 付款日期, 付款金额, 付款方式, 付  款  人
    QString countCaption;  // "采购入库付款数量："
};

const Def &def(SettlementService::Kind kind);

// The list with `where` appended to the fixed condition, and its totals in one row: the
// count of rows and the sum of the amounts (NULL when no row matches).
QString listStatement(SettlementService::Kind kind, const QString &where);
QString totalStatement(SettlementService::Kind kind, const QString &where);

} // namespace SettlementQuery
