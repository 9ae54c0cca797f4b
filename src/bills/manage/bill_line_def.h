#pragma once
// The line-detail lists of seven bill types: every line of every undeleted bill of the
// type joined with its header, its goods and (trading bills) its unit, with the count of
// lines and the sums of quantity and amount (and, for sales, cost and profit) in one query.
// The same BillListDef as the management lists, without detail grids.
#include "bills/manage/bill_list_def.h"

namespace BillLineLists {

const BillListDef &def(BillKind kind);   // JH, CG_O, XS, XS_O, DB, BS, BY

// The contact columns the box "不显示联系人、联系电话、地址" hides.
QStringList contactColumns();

} // namespace BillLineLists
