/*
 * Lists goods through ListWindow with filters, a pop-up of per-row actions and label printing. The
 * filters feed the where clause that statement passes to GoodsService's list query, and
 * arrangeColumns sets widths and hidden columns. Pop-up actions work on the current row through
 * its hidden ID column. Dialog actions go through the create functions and runModal, so a refused
 * action shows nothing. When the globals myM and myD hold "否", modifying and deleting are blocked,
 * and myTX decides whether stock limits are shown.
 */
#include "masterdata/tfrm_shop_m.h"
#include "posting/print/tfrm_dm_print.h"
#include "masterdata/goods_service.h"
#include "masterdata/picture_store.h"
#include "masterdata/register_service.h"
#include "masterdata/tfrm_pic_list.h"
#include "masterdata/tfrm_goods_filters.h"
#include "masterdata/tfrm_pic_m.h"
#include "masterdata/tfrm_shop_in.h"
#include "masterdata/tfrm_shop_py.h"
#include "masterdata/tfrm_szk.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/db_com.h"
#include "ui/goods_ledger_hook.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {
// A nullptr from a create function means the action was refused or had no row. Otherwise the
// dialog runs modally and is deleted when it closes, which also ends its connections to this
// window.
template <class Dialog> void runModal(Dialog *dlg)
{
    if (!dlg)
        return;
    dlg->exec();
    delete dlg;
}
} // namespace

TfrmShop_M::TfrmShop_M(QWidget *parent) : ListWindow(QStringLiteral("商品管理"), parent)
{
    // Numbers in the result grid are formatted by numText.
    ResultModel::setNumberFormatter(numText);
    setFooterCaption(QStringLiteral("商品数量："));
    SearchPanel *s = search();
    // The shared goods filters call back to add the category combo, whose clause compares theType
    // with the chosen category.
    const TfrmGoodsFilters goods = TfrmGoodsFilters::add(s, [this, s] {
        m_category = s->addCombo(QStringLiteral("商品分类"), QStringLiteral(" AND (theType=?)"), filler(DBComSType));
    });
    m_code = goods.code;
    m_name = goods.name;
    m_spec = goods.spec;
    m_unit = goods.unit;
    m_remark = goods.remark;
    // setBuildOrder fixes the order in which the filter clauses are built, with category first.
    s->setBuildOrder({m_category, m_name, m_code, m_spec, m_unit, m_remark});

    m_hideJH = new QCheckBox(QStringLiteral("隐藏采购单价 （Alt 加 A 健）&A"), this);
    addOption(m_hideJH);
    // Clicking the box reruns the query, and the new column layout then reads the box.
    connect(m_hideJH, &QCheckBox::clicked, this, &ListWindow::query);
    m_unitLabels = new QCheckBox(QStringLiteral("条码按单位打印"), this);
    addOption(m_unitLabels);

    QMenu *menu = popupMenu();
    m_start = menu->addAction(QStringLiteral("启用 &Q"));
    m_stop = menu->addAction(QStringLiteral("停用 &T"));
    menu->addSeparator();
    m_label = menu->addAction(QStringLiteral("条码 &C"));
    menu->addSeparator();
    m_edit = menu->addAction(QStringLiteral("修改 &M"));
    m_pinyin = menu->addAction(QStringLiteral("拼音码修改 &P"));
    m_discount = menu->addAction(QStringLiteral("修改销售折扣 &Z"));
    menu->addSeparator();
    m_picManage = menu->addAction(QStringLiteral("图片管理 &I"));
    m_picView = menu->addAction(QStringLiteral("查看图片 &K"));
    m_picList = menu->addAction(QStringLiteral("图片列表 &B"));
    menu->addSeparator();
    // The goods ledger lives in the reports, which register their opener.
    if (GoodsLedgerHook::available()) {
        m_ledger = menu->addAction(QStringLiteral("查看流动记录 &L"));
        menu->addSeparator();
        // The ID column is hidden but still readable; without a current row the ledger action does
        // nothing.
        connect(m_ledger, &QAction::triggered, this, [this] {
            if (hasCurrent())
                GoodsLedgerHook::open(this, grid()->current(QStringLiteral("ID")).toLongLong());
        });
    }
    m_delete = menu->addAction(QStringLiteral("删除 &D"));
    connect(m_start, &QAction::triggered, this, [this] { mySetState(QStringLiteral("启用")); });
    connect(m_stop, &QAction::triggered, this, [this] { mySetState(QStringLiteral("停用")); });
    connect(m_edit, &QAction::triggered, this, [this] { runModal(createEditor()); });
    // Double-clicking a row opens the same editor as "修改".
    connect(grid(), &ResultGrid::rowActivated, this, [this] { runModal(createEditor()); });
    connect(m_pinyin, &QAction::triggered, this, [this] { runModal(createPinyinDialog()); });
    connect(m_discount, &QAction::triggered, this, [this] { runModal(createDiscountDialog()); });
    connect(m_delete, &QAction::triggered, this, &TfrmShop_M::myDelete);
    connect(m_picManage, &QAction::triggered, this, [this] { runModal(createPictureManager()); });
    connect(m_picView, &QAction::triggered, this, [this] { runModal(createPictureViewer()); });
    connect(m_picList, &QAction::triggered, this, [this] { runModal(createPictureList()); });
    connect(m_label, &QAction::triggered, this, &TfrmShop_M::myPrintLabel);

    setExport(QStringLiteral("TfrmShop_M"));
    // Labels for every listed goods item; usable once there is a list.
    m_labels = addButton(QStringLiteral("条码"));
    m_labels->setEnabled(false);
    connect(this, &ListWindow::firstQueryDone, m_labels, [this] { m_labels->setEnabled(true); });
    // The button prints with the list's own filter, Lab_where and its values, and the unit box
    // decides whether labels go per unit.
    connect(m_labels, &QPushButton::clicked, this, [this] { TfrmDMPrint::PrintTM(Lab_where, Lab_whereValues, this, m_unitLabels->isChecked()); });
}

QString TfrmShop_M::statement(const QString &where) const { return GoodsService::listStatement(where); }

void TfrmShop_M::arrangeColumns()
{
    ResultGrid *g = grid();
    const struct
    {
        QString field;
        int width;
    } widths[] = {{QStringLiteral("商品分类"), 100}, {QStringLiteral("商品名称"), 200},
                  {QStringLiteral("规格型号"), 80},  {GoodsService::customCaption(1), 80},
                  {GoodsService::customCaption(2), 80}, {GoodsService::customCaption(3), 80},
                  {QStringLiteral("单位"), 60},      {QStringLiteral("采购单价"), 80},
                  {QStringLiteral("销售单价"), 80},  {QStringLiteral("销售折扣"), 60},
                  {QStringLiteral("备注"), 120},     {QStringLiteral("最低库存"), 60},
                  {QStringLiteral("最高库存"), 60},  {QStringLiteral("批发价"), 70},
                  {QStringLiteral("会员价"), 70}};
    for (const auto &w : widths)
        g->setColumnWidthOf(w.field, w.width);
    g->setColumnHiddenOf(QStringLiteral("ID"));
    g->setColumnHiddenOf(QStringLiteral("thePY"));
    // Stock limits are shown only when myTX is "True", the same setting the category window needs
    // for stock alarms.
    const bool alarms = myTX == QLatin1String("True");
    g->setColumnHiddenOf(QStringLiteral("最低库存"), !alarms);
    g->setColumnHiddenOf(QStringLiteral("最高库存"), !alarms);
    // The purchase price column follows the box, which reruns the query when clicked.
    g->setColumnHiddenOf(QStringLiteral("采购单价"), m_hideJH->isChecked());
}

void TfrmShop_M::myPrintLabel()
{
    if (!hasCurrent())
        return;
    // A one-item filter: the clause takes the current ID as its only value.
    TfrmDMPrint::PrintTM(QStringLiteral(" AND (ID = ?)"), {grid()->current(QStringLiteral("ID")).toInt()}, this,
                         m_unitLabels->isChecked());
}

bool TfrmShop_M::hasCurrent() const { return grid()->hasRows() && grid()->currentRowIndex() >= 0; }

void TfrmShop_M::mySetState(const QString &state)
{
    if (!hasCurrent())
        return;
    try {
        GoodsService::setState(grid()->current(QStringLiteral("ID")).toInt(), state);
    } catch (const DbError &e) {
        showError(e.text());
    }
    // Ref runs even after a failure, so the grid shows what the database holds.
    Ref();
}

TfrmShop_In *TfrmShop_M::createEditor()
{
    // myM "否" blocks the three editing dialogs; the picture windows below only need a current row.
    if (myM == QStringLiteral("否") || !hasCurrent())
        return nullptr;
    auto *dlg = new TfrmShop_In(this);
    dlg->setupEdit(grid()->current(QStringLiteral("ID")).toInt());
    // The editor emits saved only after an edit, and that reloads the list.
    connect(dlg, &TfrmShop_In::saved, this, &ListWindow::Ref);
    return dlg;
}

TfrmShop_PY *TfrmShop_M::createPinyinDialog()
{
    if (myM == QStringLiteral("否") || !hasCurrent())
        return nullptr;
    auto *dlg = new TfrmShop_PY(this);
    dlg->setupFor(grid()->current(QStringLiteral("ID")).toInt());
    connect(dlg, &TfrmShop_PY::saved, this, &ListWindow::Ref);
    return dlg;
}

TfrmSZK *TfrmShop_M::createDiscountDialog()
{
    if (myM == QStringLiteral("否") || !hasCurrent())
        return nullptr;
    auto *dlg = new TfrmSZK(this);
    // The discount dialog is shared with the category window, which passes mode "分类"; here it gets
    // this goods row's category, ID and current discount text.
    dlg->mode = QStringLiteral("商品");
    dlg->category = grid()->current(QStringLiteral("商品分类")).toString();
    dlg->rowId = grid()->current(QStringLiteral("ID")).toInt();
    dlg->discountEdit()->setText(grid()->currentText(QStringLiteral("销售折扣")));
    connect(dlg, &TfrmSZK::saved, this, &ListWindow::Ref);
    return dlg;
}

TfrmPic_M *TfrmShop_M::createPictureManager()
{
    if (!hasCurrent())
        return nullptr;
    auto *dlg = new TfrmPic_M(this);
    dlg->setWindowTitle(grid()->currentText(QStringLiteral("商品编码")) + QLatin1Char(' ')
                        + grid()->currentText(QStringLiteral("商品名称")));
    // The picture manager is pointed at the item's picture path by its ID.
    dlg->setPicturePath(PictureStore::picturePath(grid()->current(QStringLiteral("ID")).toLongLong()));
    return dlg;
}

TfrmPic_V *TfrmShop_M::createPictureViewer()
{
    if (!hasCurrent())
        return nullptr;
    return TfrmPic_V::forGoods(grid()->current(QStringLiteral("ID")).toLongLong(), this);
}

TfrmPic_List *TfrmShop_M::createPictureList()
{
    if (!hasCurrent())
        return nullptr;
    // The gallery covers every listed item through the list's filter, though a current row is
    // still required.
    return new TfrmPic_List(Lab_where, Lab_whereValues, this);
}

void TfrmShop_M::myDelete()
{
    if (myD == QStringLiteral("否") || !hasCurrent())
        return;
    const int id = grid()->current(QStringLiteral("ID")).toInt();
    try {
        // Stock only triggers a warning; the question below still decides.
        if (GoodsService::hasStock(id))
            Msg::show(this, QStringLiteral("该商品有库存，请谨慎删除！"));
        if (!Msg::question(this, RegisterService::deleteQuestion(), QStringLiteral("删除"), true))
            return;
        GoodsService::remove(id);
    } catch (const DbError &e) {
        showError(e.text());
    }
    // Ref follows both a deletion and a database error.
    Ref();
}
