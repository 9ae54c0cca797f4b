/*
 * Runs the goods lookup dialog. It fills DBGrid1 from a goods query and turns chosen rows into
 * lines in the target's grid. myLoad puts the current row on the grid's current line, and
 * selectAll ("全选") fills the free lines from there down. chooseOne resolves typed text to a goods
 * id without any target. Rows become GoodsPick values through LookupModes with the dialog's
 * modeTag, and pickDone runs after each placed line when the mode updates totals.
 */
#include "bills/entry/tfrm_find_shop.h"
#include "bills/entry/goods_pick_target.h"
#include "storage/db_error.h"
#include "ui/bill_grid.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"

#include <QMenu>

TfrmFindShop::TfrmFindShop(QWidget *parent) : LookupDialog(QSize(960, 270), parent)
{
    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("全选 &A")), &QAction::triggered, this, &TfrmFindShop::selectAll);
    DBGrid1->attachPopup(menu);
    DBGrid1->setSortable(true);
}

void TfrmFindShop::open(const LookupStatement &statement)
{
    runQuery(statement.text, statement.values);
}

// Maps each result field name to its text in the given row, so goodsPickFrom can read columns by
// name.
QMap<QString, QString> TfrmFindShop::row(int index) const
{
    QMap<QString, QString> r;
    const ResultModel *m = DBGrid1->result();
    for (const QString &f : m->fields())
        r.insert(f, m->text(index, f));
    return r;
}

GoodsPick TfrmFindShop::pick(int index) const
{
    return LookupModes::goodsPickFrom(row(index), modeTag);
}

void TfrmFindShop::layoutColumns()
{
    const QList<QPair<QString, int>> widths = {{"商品分类", 80}, {"商品名称", 160}, {"规格型号", 80}, {"单位", 60},
                                               {"采购单价", 80}, {"销售单价", 80},  {"备注", 100}};
    for (const auto &w : widths)
        DBGrid1->setColumnWidthOf(w.first, w.second);
    // Columns 4 to 6 are set to width 80 by position; the bound stops short on a result with fewer
    // columns.
    for (int c = 4; c <= 6 && c < DBGrid1->result()->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, 80);
    for (const char *hidden : {"ID", "theZK", "theXS", "theJH"})
        DBGrid1->setColumnHiddenOf(QString::fromLatin1(hidden));
}

void TfrmFindShop::myLoad()
{
    const int r = DBGrid1->currentRowIndex();
    BillGrid *grid = target ? target->pickGrid(modeTag) : nullptr;
    // With no current row, no target grid or a tag that is not for goods, the dialog closes
    // without changing any line.
    if (r < 0 || !grid || !LookupModes::isGoodsTag(modeTag)) {
        accept();
        return;
    }
    try {
        // The current row overwrites the grid's current line, whether or not it already holds
        // goods, and is priced for the target's unit.
        grid->setLine(grid->currentLine(), LookupModes::goodsLineCells(modeTag, pick(r), target->pickUnitId()));
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        // On a database error the dialog stays open, so the user can try again or cancel.
        return;
    }
    if (LookupModes::goodsPickUpdatesTotals(modeTag))
        target->pickDone(modeTag);
    accept();
}

// Returns 0 when nothing matches or the user cancels. A single match is returned without showing
// the dialog; only several matches open it modally.
qint64 TfrmFindShop::chooseOne(QWidget *parent, const QString &modeTag, const QString &typed)
{
    TfrmFindShop dlg(parent);
    dlg.setWindowTitle(QStringLiteral("商品查找 上下键选择 回车键确认"));
    dlg.modeTag = modeTag;
    dlg.open(LookupModes::goodsQuery(modeTag, typed, {}));
    if (dlg.rowCount() == 0) {
        Msg::show(parent, QStringLiteral("没有找到商品 “%1”，请重新录入！").arg(typed));
        return 0;
    }
    if (dlg.rowCount() == 1)
        return dlg.pick(0).id;
    if (dlg.exec() != QDialog::Accepted || dlg.grid()->currentRowIndex() < 0)
        return 0;
    return dlg.pick(dlg.grid()->currentRowIndex()).id;
}

void TfrmFindShop::selectAll()
{
    BillGrid *grid = target ? target->pickGrid(modeTag) : nullptr;
    if (!grid || !LookupModes::isGoodsTag(modeTag) || !DBGrid1->hasRows()) {
        accept();
        return;
    }
    // Rows land from the current line down in the order shown; lines that already hold
    // goods are kept and skipped, and what finds no line below is counted.
    int line = grid->currentLine();
    int left = 0;
    try {
        for (int r = 0; r < rowCount(); ++r) {
            while (line <= BillGrid::kLines && grid->hasGoods(line))
                ++line;
            if (line > BillGrid::kLines) {
                // Counts this row and every row after it; with 5 rows and no free line left at r =
                // 3, 2 are left.
                left = rowCount() - r;
                break;
            }
            grid->setCurrent(line, grid->layout().codeColumn);
            grid->setLine(line, LookupModes::goodsLineCells(modeTag, pick(r), target->pickUnitId()));
            // On the last line the cursor cannot move down, so only the counter moves past kLines;
            // the next row then ends the loop and is counted as left.
            if (line < BillGrid::kLines)
                grid->setCurrent(++line, grid->layout().codeColumn);
            else
                ++line;
            if (LookupModes::goodsPickUpdatesTotals(modeTag))
                target->pickDone(modeTag);
        }
    } catch (const DbError &e) {
        // A database error stops the filling; lines already placed stay, and the dialog still
        // reports the overflow and closes.
        Msg::error(this, e.text());
    }
    if (left > 0)
        Msg::show(this, QStringLiteral("单据最多 %1 行商品，还有 %2 个商品没有放入，请另开一张单据录入！")
                            .arg(BillGrid::kLines)
                            .arg(left));
    accept();
}
