/*
 * Trading-unit lookup dialog. open runs the statement the opener built into the result grid, and
 * layoutColumns sizes the visible columns and hides the ID key. myLoad turns the current row into
 * a UnitPick for the target and then closes. The opener must set modeTag and target before a pick,
 * or a pick only closes the dialog.
 */
#include "bills/entry/tfrm_find_units.h"
#include "bills/entry/unit_pick_target.h"
#include "ui/result_grid.h"

TfrmFindUnits::TfrmFindUnits(QWidget *parent) : LookupDialog(QSize(740, 250), parent)
{
    DBGrid1->setSortable(false);
}

void TfrmFindUnits::open(const LookupStatement &statement)
{
    runQuery(statement.text, statement.values);
}

UnitPick TfrmFindUnits::pick(int index) const
{
    const ResultModel *m = DBGrid1->result();
    UnitPick u;
    u.id = m->value(index, QStringLiteral("ID")).toLongLong();
    u.name = m->text(index, QStringLiteral("单位名称"));
    u.contact = m->text(index, QStringLiteral("联系人"));
    u.phone = m->text(index, QStringLiteral("联系电话"));
    u.address = m->text(index, QStringLiteral("地址"));
    return u;
}

void TfrmFindUnits::layoutColumns()
{
    DBGrid1->setColumnWidthOf(QStringLiteral("单位名称"), 200);
    DBGrid1->setColumnWidthOf(QStringLiteral("联系人"), 100);
    DBGrid1->setColumnWidthOf(QStringLiteral("联系电话"), 120);
    DBGrid1->setColumnWidthOf(QStringLiteral("地址"), 160);
    DBGrid1->setColumnWidthOf(QStringLiteral("备注"), 100);
    DBGrid1->setColumnHiddenOf(QStringLiteral("ID"));
}

void TfrmFindUnits::myLoad()
{
    const int r = DBGrid1->currentRowIndex();
    // A pick is handed on only when there is a current row, a target, and a tag that LookupModes
    // counts as a unit tag; accept runs either way, so Enter on an empty grid still closes.
    if (r >= 0 && target && LookupModes::isUnitTag(modeTag))
        target->acceptUnit(modeTag, pick(r));
    accept();
}
