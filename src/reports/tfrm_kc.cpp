/*
 * The stock query window lists stock rows with panel filters and five exclusive show options, and
 * can hide the cost columns. Its pop-up menu opens correction dialogs, the goods ledger, pictures
 * and delete, all for the current row. ListWindow calls statement, fixedValues and appendFilter to
 * build the search, then arrangeColumns and showTotals. costHidden, myM and myD gate the pop-up
 * actions, and every change ends in Ref so the list is read again.
 */
#include "reports/tfrm_kc.h"
#include "masterdata/goods_units.h"
#include "masterdata/tfrm_pic_list.h"
#include "masterdata/tfrm_pic_v.h"
#include "masterdata/goods_service.h"
#include "masterdata/tfrm_goods_filters.h"
#include "masterdata/register_service.h"
#include "posting/num_text.h"
#include "reports/tfrm_kc_count.h"
#include "reports/tfrm_kc_price.h"
#include "reports/tfrm_slist.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/db_com.h"
#include "ui/like_pattern.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QAction>
#include <memory>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

namespace {
QString contains(const QString &column) { return QStringLiteral(" AND (%1)").arg(LikePattern::contains(column)); }

// A null dialog means the rights or the list did not allow it, so nothing opens; otherwise the
// dialog runs modally and is deleted once exec returns.
template <class Dialog> void runModal(Dialog *dlg)
{
    if (!dlg)
        return;
    dlg->exec();
    delete dlg;
}

// True when myY holds "是"; each cost-related column, label and action checks it.
bool costHidden() { return myY == QStringLiteral("是"); }
} // namespace

TfrmKC::TfrmKC(QWidget *parent) : ListWindow(QStringLiteral("商品库存查询"), parent)
{
    SearchPanel *s = search();
    m_ware = s->addCombo(QStringLiteral("仓库名称"), QStringLiteral(" AND (WName=?)"), filler(DBComWare));
    m_category = s->addCombo(QStringLiteral("商品分类"), QStringLiteral(" AND (theType=?)"), filler(DBComSType));
    const TfrmGoodsFilters goods = TfrmGoodsFilters::add(s);
    m_code = goods.code;
    m_name = goods.name;
    m_spec = goods.spec;
    m_unit = goods.unit;
    m_remark = goods.remark;
    m_supplier = s->addText(QStringLiteral("供  应  商"), contains(QStringLiteral("MName")));
    s->setBuildOrder({m_ware, m_category, m_name, m_code, m_remark, m_supplier, m_spec, m_unit});

    // The option buttons in a row above the hide box, beside the buttons.
    auto *options = new QWidget(this);
    auto *optionRows = new QGridLayout(options);
    optionRows->setContentsMargins(0, 0, 0, 0);
    const QStringList shows = {QStringLiteral("全部"), QStringLiteral("负库存"), QStringLiteral("零库存"),
                               QStringLiteral("正库存"), QStringLiteral("未销售")};
    for (const QString &caption : shows) {
        auto *b = new QRadioButton(caption, options);
        // Each button's column is the list size before it is appended, so the five buttons sit in
        // columns 0 to 4 of row 0.
        optionRows->addWidget(b, 0, int(m_show.size()));
        // A click on any option, or on the hide box, reruns the search at once.
        connect(b, &QRadioButton::clicked, this, &ListWindow::query);
        m_show.append(b);
    }
    m_hideCost = new QCheckBox(QStringLiteral("隐藏成本单价和金额 （Alt 加 A 健）&A"), options);
    // The hide box spans all the option columns on row 1.
    optionRows->addWidget(m_hideCost, 1, 0, 1, int(shows.size()));
    connect(m_hideCost, &QCheckBox::clicked, this, &ListWindow::query);
    addOption(options);
    // setChecked does not emit clicked, so preselecting "全部" here starts no search.
    m_show.first()->setChecked(true);

    setFooterCaption(QStringLiteral("记录："));
    m_countLabel = addFooterLabel();
    m_amountLabel = addFooterLabel();
    // The amount label stays hidden for the whole life of the window when costs are hidden.
    m_amountLabel->setVisible(!costHidden());

    QMenu *menu = popupMenu();
    m_countAction = menu->addAction(QStringLiteral("修改库存数量 &M"));
    m_priceAction = menu->addAction(QStringLiteral("修改成本单价 &P"));
    menu->addSeparator();
    m_ledgerAction = menu->addAction(QStringLiteral("查看流动记录 &V"));
    menu->addSeparator();
    QAction *picView = menu->addAction(QStringLiteral("查看图片 &I"));
    QAction *picList = menu->addAction(QStringLiteral("图片列表 &L"));
    menu->addSeparator();
    m_deleteAction = menu->addAction(QStringLiteral("删除 &D"));
    // Both correction items go through the create functions, so the rights and current-row checks
    // live in one place.
    connect(m_countAction, &QAction::triggered, this, [this] { runModal(createCountDialog()); });
    connect(m_priceAction, &QAction::triggered, this, [this] { runModal(createPriceDialog()); });
    connect(m_ledgerAction, &QAction::triggered, this, &TfrmKC::myLedger);
    // Greyed for a user whose cost is hidden: the one edits the cost price, the other shows
    // stock corrections valued at it.
    m_priceAction->setEnabled(!costHidden());
    m_ledgerAction->setEnabled(!costHidden());
    connect(m_deleteAction, &QAction::triggered, this, &TfrmKC::myDelete);
    connect(picView, &QAction::triggered, this, [this] {
        if (hasCurrent())
            runModal(TfrmPic_V::forGoods(grid()->current(QStringLiteral("SID")).toLongLong(), this));
    });
    connect(picList, &QAction::triggered, this, [this] {
        // The goods of every listed row.
        ResultModel *m = grid()->result();
        // fetchAll loads every row first, so the picture list covers all matched goods, not only
        // the rows already fetched into the grid.
        m->fetchAll();
        QList<qint64> ids;
        for (int r = 0; r < m->rowCount(); ++r)
            ids.append(m->value(r, QStringLiteral("SID")).toLongLong());
        QVariantList values;
        // idFilter builds the where text for the ids and fills values with the matching
        // parameters.
        const QString where = TfrmPic_List::idFilter(ids, &values);
        runModal(new TfrmPic_List(where, values, this));
    });
    setExport(QStringLiteral("TfrmKC"));
}

QString TfrmKC::statement(const QString &where) const { return StockQuery::listStatement(where); }

QVariantList TfrmKC::fixedValues() const { return StockQuery::scopeValues(); }

void TfrmKC::appendFilter(QString &where, QVariantList &values) const
{
    // Button index i is cast to StockQuery::Show, so the shows list must follow that enum's order.
    // Radio buttons on one parent are exclusive, so at most one show condition is added.
    Q_UNUSED(values)
    for (int i = 0; i < m_show.size(); ++i)
        if (m_show.at(i)->isChecked())
            where += StockQuery::showCondition(StockQuery::Show(i));
}

void TfrmKC::arrangeColumns()
{
    ResultGrid *g = grid();
    const struct
    {
        QString field;
        int width;
    } widths[] = {{QStringLiteral("仓库名称"), 80},  {QStringLiteral("商品编码"), 100},
                  {QStringLiteral("商品分类"), 80},  {QStringLiteral("商品名称"), 200},
                  {QStringLiteral("规格型号"), 80},  {GoodsService::customCaption(1), 80},
                  {GoodsService::customCaption(2), 80}, {GoodsService::customCaption(3), 80},
                  {QStringLiteral("单位"), 60},      {QStringLiteral("库存数量"), 60},
                  {QStringLiteral("成本单价"), 60},  {QStringLiteral("金额"), 80},
                  {QStringLiteral("销售单价"), 60},  {QStringLiteral("供应商"), 110},
                  {QStringLiteral("备注"), 100}};
    for (const auto &w : widths)
        g->setColumnWidthOf(w.field, w.width);
    g->setColumnHiddenOf(QStringLiteral("ID"));
    g->setColumnHiddenOf(QStringLiteral("SID"));
    // The units-count column gets its width here; its text comes from the callback set below.
    g->setColumnWidthOf(StockQuery::unitsCountCaption(), 90);
    // The quantity in the goods' own units: "3箱5瓶", read with the units of every goods
    // item that has more than one, in one statement per search.
    try {
        // The units of every goods item with more than one unit are read once per arrangeColumns
        // into a shared hash, which each copy of the callback uses without copying it.
        const auto units = std::make_shared<const QHash<qint64, GoodsUnitList>>(GoodsUnits::allWithMoreUnits());
        g->result()->setColumnText(StockQuery::unitsCountCaption(), [units](const ResultModel &m, int row) {
            const double count = m.value(row, QStringLiteral("库存数量")).toDouble();
            const auto it = units->constFind(m.value(row, QStringLiteral("SID")).toLongLong());
            // Goods missing from the hash have a single unit: the count from numText is followed
            // by the 单位 text. Goods found in the hash are split by GoodsUnits::quantityText.
            if (it == units->cend())
                return numText(count) + m.text(row, QStringLiteral("单位"));
            return GoodsUnits::quantityText(count, *it);
        });
    } catch (const DbError &e) {
        // On a read failure the units column keeps no computed text, but the cost columns are
        // still hidden below.
        Msg::error(this, e.text());
    }
    // Costs are hidden either by the user's own tick or by costHidden, whichever is set.
    const bool hide = m_hideCost->isChecked() || costHidden();
    g->setColumnHiddenOf(QStringLiteral("成本单价"), hide);
    g->setColumnHiddenOf(QStringLiteral("金额"), hide);
}

void TfrmKC::showTotals()
{
    // Row count, quantity sum and amount sum come from a single StockQuery::totals call on
    // Lab_where and Lab_whereValues.
    const StockQuery::Totals t = StockQuery::totals(Lab_where, Lab_whereValues);
    footer()->setText(QStringLiteral("记录：") + QString::number(t.rows));
    m_countLabel->setText(QStringLiteral("数量：") + sumText(t.count));
    // A user whose costs are hidden sees no cost in the total either.
    m_amountLabel->setText(costHidden() ? QString() : QStringLiteral("金额：") + sumText(t.amount));
}

bool TfrmKC::hasCurrent() const { return grid()->hasRows() && grid()->currentRowIndex() >= 0; }

TfrmKC_Count *TfrmKC::createCountDialog()
{
    // A myM of "否" blocks quantity corrections, as does an empty list or no current row.
    if (myM == QStringLiteral("否") || !hasCurrent())
        return nullptr;
    auto *dlg = new TfrmKC_Count(this);
    // The dialog saves against the row's ID column, while SID is the goods id used by the ledger
    // and the pictures.
    dlg->rowId = grid()->current(QStringLiteral("ID")).toLongLong();
    dlg->setup(grid()->currentText(QStringLiteral("仓库名称")), grid()->currentText(QStringLiteral("商品名称")),
               grid()->currentText(QStringLiteral("库存数量")));
    // After a save the list refreshes through Ref, so the grid shows the new value.
    connect(dlg, &TfrmKCValue::saved, this, &ListWindow::Ref);
    return dlg;
}

TfrmKC_Price *TfrmKC::createPriceDialog()
{
    // Cost price corrections also need costs to be visible.
    if (myM == QStringLiteral("否") || costHidden() || !hasCurrent())
        return nullptr;
    auto *dlg = new TfrmKC_Price(this);
    dlg->rowId = grid()->current(QStringLiteral("ID")).toLongLong();
    dlg->setup(grid()->currentText(QStringLiteral("仓库名称")), grid()->currentText(QStringLiteral("商品名称")),
               grid()->currentText(QStringLiteral("成本单价")));
    connect(dlg, &TfrmKCValue::saved, this, &ListWindow::Ref);
    return dlg;
}

void TfrmKC::myLedger()
{
    if (costHidden() || !hasCurrent())
        return;
    // The ledger opens for the row's goods (SID), limited to the row's warehouse text.
    TfrmSList::open(this, grid()->current(QStringLiteral("SID")).toLongLong(),
                    grid()->currentText(QStringLiteral("仓库名称")));
}

void TfrmKC::myDelete()
{
    // A myD of "否" blocks deletion.
    if (myD == QStringLiteral("否") || !hasCurrent())
        return;
    // A nonzero quantity only warns; the question below still decides. The check compares the
    // shown text with "0".
    if (grid()->currentText(QStringLiteral("库存数量")) != QLatin1String("0"))
        Msg::show(this, StockQuery::nonZeroWarning());
    if (!Msg::question(this, RegisterService::deleteQuestion(), QStringLiteral("删除"), true))
        return;
    try {
        StockQuery::remove(grid()->current(QStringLiteral("ID")).toLongLong());
    } catch (const DbError &e) {
        showError(e.text());
    }
    // Ref runs whether the delete succeeded or failed.
    Ref();
}
