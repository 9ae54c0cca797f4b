/*
 * Price-history dialog. Ref asks PriceHistory for the statement of kind, unitId and goodsId, runs
 * it into a borderless result grid and sets the column widths. showEvent calls Ref on every show,
 * so the caller sets those three fields before showing the window.
 */
#include "bills/entry/tfrm_lsdj.h"
#include "bills/entry/price_history.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"

#include <QVBoxLayout>

TfrmLSDJ::TfrmLSDJ(QWidget *parent) : QDialog(parent), DBGrid1(new ResultGrid(this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
    resize(810, 300);
}

void TfrmLSDJ::Ref()
{
    const LookupStatement s = PriceHistory::statement(kind, unitId, goodsId);
    // With no statement text nothing is queried, and the grid keeps the rows it had before.
    if (s.text.isEmpty())
        return;
    try {
        QSqlQuery q = Sql::exec(s.text, s.values);
        DBGrid1->load(q);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // Widths are set after each load because columns are matched by name in the fresh result.
    const QList<QPair<QString, int>> widths = {{"商品编码", 80}, {"商品名称", 160}, {"规格", 80}, {"单位", 60},
                                               {"单价", 60},     {"数量", 60},      {"金额", 80}};
    for (const auto &w : widths)
        DBGrid1->setColumnWidthOf(w.first, w.second);
}

void TfrmLSDJ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Ref();
}
