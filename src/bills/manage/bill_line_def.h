#pragma once
// The line-detail lists of seven bill types: every line of every undeleted bill of the
// type joined with its header, its goods and (trading bills) its unit, with the count of
// lines and the sums of quantity and amount (and, for sales, cost and profit) in one query.
// The same BillListDef as the management lists, without detail grids.
//
// The list in its own order (newest line first) walks the lines table backwards by ID,
// the header, unit and goods looked up per line (CROSS JOIN keeps that order), so the
// first screen of a year of lines comes without sorting the year, and without preparing
// the join for every line (BillListDef::walkKey). The totals and a
// title-click re-sort name the same tables with plain joins, which the database plans
// from the date index; the totals read the lines' figures from the index on theNum.
#include "bills/manage/bill_list_def.h"

namespace BillLineLists {

const BillListDef &def(BillKind kind);   // JH, CG_O, XS, XS_O, DB, BS, BY

// The contact columns the box "不显示联系人、联系电话、地址" hides.
QStringList contactColumns();

} // namespace BillLineLists
