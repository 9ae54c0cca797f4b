#pragma once
// What the management lists of the ten bill types share and where they differ:
// the list statement with its first condition and order, the totals statement (the count
// and the sums in one query), the filter boxes in the order their conditions are appended,
// the detail statements of the current bill (lines, settlement rows; none for payment and
// receipt bills), captions, column
// widths and hidden fields. The window (TfrmBillManage) is built from it; the statements
// are plain data, so services and benchmarks run them without a window.
#include "bills/manage/bill_kind.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

using ColumnWidths = QList<QPair<QString, int>>;

struct BillFilter
{
    enum Input {
        Dates,     // two date pickers, ticked at start; binds from and to
        Text,      // typed text, matched as "contains" once per placeholder
        Ware,      // warehouse list
        Staff,     // handler list
        User,      // user list
        Account,   // payment-method list
        Flag,      // a box alone: its fragment when ticked
        Deleted,   // a box alone: `fragment` when ticked, `otherwise` when not
    };
    QString caption;
    Input input;
    QString fragment;
    QString otherwise;
    bool ticked = true;   // Dates: the box is ticked when the window opens
};

struct BillGridDef
{
    QString statement;        // the bill number bound to its one placeholder
    ColumnWidths widths;
    QStringList hidden;
};

struct BillListDef
{
    BillKind kind;
    QString caption;          // "采购入库管理"
    QString select;           // select ... from ... (no condition)
    QString sortSelect;       // the same columns for a title-click re-sort; empty: select
    QString firstCondition;   // " Where (UJH.ID > 0) "
    QString orderBy;          // " order by UJH.ID desc"
    // The same order for a list bound to its dates (the date box ticked): " order by
    // +UJH.ID desc", a sort of the period's bills read through the index on the date, where
    // walking every bill by ID for the order would read the bills of every year; empty:
    // orderBy.
    QString periodOrderBy;
    // The key a list walks for its order and stops after its first screen ("UXS_List.ID",
    // the line lists): the list statement tells the planner so (Dialect::fewRows). Empty:
    // none.
    QString walkKey;
    QString totalsSelect;     // "select count(*) as 数量,sum(...) as ... from ..." (same joins)
    QString countCaption;     // "采购数量："
    QStringList sumCaptions;  // "合计金额：" ... in the order of the totals' sums
    ColumnWidths widths;
    QStringList hidden;
    QStringList costFields;   // columns and sums of cost or profit: hidden when cost is hidden
    QList<BillFilter> filters;
    QList<BillGridDef> lines;       // one line grid; two for the assembly bill (in, out)
    BillGridDef settlement;         // empty statement: no settlement grid
    QString keyField;               // "JHID", "ID", ...
    QString unitCaption;            // view item: "查看供应商信息 &V"; empty: none
    bool sortable = false;
    bool hasPreStore = false;       // the "预存" column and re-opening
    bool wareRestricted = true;     // the user's warehouses limit the list (bills with a warehouse)
};

namespace BillLists {

const BillListDef &def(BillKind kind);

// The def of `kind` in `all` (the first when absent).
const BillListDef &find(const QList<BillListDef> &all, BillKind kind);

// The warehouse restriction of the signed-in user (myCKList) on the column `column` and
// the names it binds: empty when the user sees every warehouse.
QString wareRestriction(const QString &column = QStringLiteral("WName"));
QVariantList wareValues();

// The list and totals statements with the restriction and `where` in place (the list in
// periodOrderBy when `where` holds the def's dates). The values
// bound are wareValues() (for a list restricted by warehouse) followed by the filter's.
QString listStatement(const BillListDef &d, const QString &where);
QString totalsStatement(const BillListDef &d, const QString &where);
// The rows of the list without its order, for a title-click re-sort.
QString sortStatement(const BillListDef &d, const QString &where);

} // namespace BillLists
