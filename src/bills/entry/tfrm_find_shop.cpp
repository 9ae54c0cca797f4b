#include "bills/entry/tfrm_find_shop.h"
#include "bills/entry/goods_pick_target.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "ui/bill_grid.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

LookupKey lookupKeyOf(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return LookupKey::Pick;
    case Qt::Key_Escape:
        return LookupKey::Close;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return LookupKey::Move;
    default:
        return LookupKey::Discard;
    }
}

TfrmFindShop::TfrmFindShop(QWidget *parent) : QDialog(parent), DBGrid1(new ResultGrid(this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
    resize(960, 270);

    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("全选 &A")), &QAction::triggered, this, &TfrmFindShop::selectAll);
    DBGrid1->attachPopup(menu);
    DBGrid1->setSortable(true);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &ResultGrid::rowActivated, this, &TfrmFindShop::myLoad);
}

void TfrmFindShop::open(const LookupStatement &statement)
{
    QSqlQuery q = Sql::exec(statement.text, statement.values);
    DBGrid1->load(q);
}

int TfrmFindShop::rowCount() const
{
    return DBGrid1->result()->rowCount();
}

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

void TfrmFindShop::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QList<QPair<QString, int>> widths = {{"商品分类", 80}, {"商品名称", 160}, {"规格型号", 80}, {"单位", 60},
                                               {"采购单价", 80}, {"销售单价", 80},  {"备注", 100}};
    for (const auto &w : widths)
        DBGrid1->setColumnWidthOf(w.first, w.second);
    for (int c = 4; c <= 6 && c < DBGrid1->result()->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, 80);
    for (const char *hidden : {"ID", "theZK", "theXS", "theJH"})
        DBGrid1->setColumnHiddenOf(QString::fromLatin1(hidden));
    if (DBGrid1->hasRows() && DBGrid1->currentRowIndex() < 0)
        DBGrid1->selectRowAt(0);
    DBGrid1->setFocus();
}

bool TfrmFindShop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        switch (lookupKeyOf(static_cast<QKeyEvent *>(event))) {
        case LookupKey::Pick:
            myLoad();
            return true;
        case LookupKey::Close:
            reject();
            return true;
        case LookupKey::Move:
            return false;
        case LookupKey::Discard:
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmFindShop::myLoad()
{
    const int r = DBGrid1->currentRowIndex();
    BillGrid *grid = target ? target->pickGrid(modeTag) : nullptr;
    if (r < 0 || !grid || !LookupModes::isGoodsTag(modeTag)) {
        accept();
        return;
    }
    try {
        grid->setLine(grid->currentLine(), LookupModes::goodsLineCells(modeTag, pick(r), target->pickUnitId()));
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (LookupModes::goodsPickUpdatesTotals(modeTag))
        target->pickDone(modeTag);
    accept();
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
                left = rowCount() - r;
                break;
            }
            grid->setCurrent(line, grid->layout().codeColumn);
            grid->setLine(line, LookupModes::goodsLineCells(modeTag, pick(r), target->pickUnitId()));
            if (line < BillGrid::kLines)
                grid->setCurrent(++line, grid->layout().codeColumn);
            else
                ++line;
            if (LookupModes::goodsPickUpdatesTotals(modeTag))
                target->pickDone(modeTag);
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    if (left > 0)
        Msg::show(this, QStringLiteral("单据最多 %1 行商品，还有 %2 个商品没有放入，请另开一张单据录入！")
                            .arg(BillGrid::kLines)
                            .arg(left));
    accept();
}
