/*
 * Manages goods categories in one window: a grid of categories, a form with name, remark and sales
 * discount, and a pop-up for state, stock alarms, discount change and deletion. Ref reloads the
 * grid from CategoryService's list query and clears name and remark, and every change ends with
 * it. When the globals myM and myD hold "否", discount changes and deletion are blocked. myTX must
 * be "True" before the stock alarm dialog opens.
 */
#include "masterdata/tfrm_stype.h"
#include "masterdata/category_service.h"
#include "masterdata/register_service.h"
#include "masterdata/tfrm_kcjj.h"
#include "masterdata/tfrm_szk.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"
#include "ui/result_grid.h"
#include "ui/text_limit.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

TfrmSType::TfrmSType(QWidget *parent)
    : QDialog(parent), m_grid(new ResultGrid(this)), m_name(new QLineEdit(this)),
      m_remark(new QLineEdit(this)), m_discount(new QLineEdit(this)),
      m_new(new QPushButton(QStringLiteral("新增"), this)), m_save(new QPushButton(QStringLiteral("保存"), this)),
      m_close(new QPushButton(QStringLiteral("退出"), this))
{
    ResultModel::setNumberFormatter(numText);
    setWindowTitle(QStringLiteral("商品分类"));
    // Sorting stays off, so the rows keep the order of the list query.
    m_grid->setSortable(false);
    TextLimit::set(m_name, CategoryService::NameMax);
    TextLimit::set(m_remark, CategoryService::RemarkMax);
    TextLimit::set(m_discount, CategoryService::DiscountMax);
    // A new category starts with discount 100.
    m_discount->setText(QStringLiteral("100"));
    NumericKeyFilter::install(m_discount, QString());

    auto *group = new QGroupBox(QStringLiteral("商品分类信息"), this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("商品分类："), m_name);
    form->addRow(QStringLiteral("备        注："), m_remark);
    form->addRow(QStringLiteral("销售折扣："), m_discount);
    DialogLayout::registerLayout(this, m_grid, group, DialogLayout::buttonRow({m_new, m_save, m_close}));

    auto *menu = new QMenu(this);
    m_start = menu->addAction(QStringLiteral("启用 &Q"));
    m_stop = menu->addAction(QStringLiteral("停用 &T"));
    menu->addSeparator();
    m_alarm = menu->addAction(QStringLiteral("库存警戒设置 &K"));
    m_discountAct = menu->addAction(QStringLiteral("修改销售折扣 &Z"));
    menu->addSeparator();
    m_delete = menu->addAction(QStringLiteral("删除 &D"));
    m_grid->attachPopup(menu);

    // With autoDefault off, Return in a line edit follows the returnPressed chain below instead of
    // also clicking a button.
    for (QPushButton *b : {m_new, m_save, m_close})
        b->setAutoDefault(false);
    connect(m_name, &QLineEdit::returnPressed, m_remark, qOverload<>(&QWidget::setFocus));
    connect(m_remark, &QLineEdit::returnPressed, m_discount, qOverload<>(&QWidget::setFocus));
    // Return moves from name to remark to discount, and Return in the discount saves.
    connect(m_discount, &QLineEdit::returnPressed, this, &TfrmSType::mySave);
    connect(m_new, &QPushButton::clicked, this, &TfrmSType::myNew);
    connect(m_save, &QPushButton::clicked, this, &TfrmSType::mySave);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_start, &QAction::triggered, this, [this] { mySetState(QStringLiteral("启用")); });
    connect(m_stop, &QAction::triggered, this, [this] { mySetState(QStringLiteral("停用")); });
    connect(m_alarm, &QAction::triggered, this, &TfrmSType::myAlarm);
    connect(m_discountAct, &QAction::triggered, this, &TfrmSType::myDiscount);
    connect(m_delete, &QAction::triggered, this, &TfrmSType::myDelete);

    resize(560, 440);
    // The grid is filled once at construction.
    Ref();
}

void TfrmSType::Ref()
{
    try {
        QSqlQuery q = Sql::exec(CategoryService::listStatement());
        m_grid->load(q);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    // Widths and the hidden ID are applied even when loading failed.
    m_grid->setColumnWidthOf(QStringLiteral("销售折扣"), 60);
    m_grid->setColumnWidthOf(QStringLiteral("备注"), 220);
    m_grid->setColumnHiddenOf(QStringLiteral("ID"));
    // The discount keeps its value, so categories entered in a row can share it; myNew resets it
    // to 100.
    m_name->clear();
    m_remark->clear();
}

bool TfrmSType::hasCurrent() const { return m_grid->hasRows() && m_grid->currentRowIndex() >= 0; }

void TfrmSType::myNew()
{
    m_name->clear();
    m_remark->clear();
    m_discount->setText(QStringLiteral("100"));
    m_name->setFocus();
}

void TfrmSType::mySave()
{
    SaveResult r;
    try {
        r = CategoryService::save(m_name->text(), m_remark->text(), m_discount->text());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    Msg::show(this, r.message);
    if (!r.ok) {
        (r.field == QLatin1String("theZK") ? m_discount : m_name)->setFocus();
        return;
    }
    // Ref clears name and remark for the next category.
    Ref();
    m_name->setFocus();
}

void TfrmSType::mySetState(const QString &state)
{
    if (!hasCurrent())
        return;
    try {
        CategoryService::setState(m_grid->current(QStringLiteral("ID")).toInt(), state);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    Ref();
}

TfrmKCJJ *TfrmSType::createAlarmDialog()
{
    if (!hasCurrent())
        return nullptr;
    // Stock alarms work only when myTX is "True"; otherwise the user is told where to enable them
    // and nothing opens.
    if (myTX != QLatin1String("True")) {
        Msg::show(this, QStringLiteral("请在 文件 菜单 里 本地信息 里 启用 库存警戒！"));
        return nullptr;
    }
    auto *dlg = new TfrmKCJJ(this);
    dlg->category = m_grid->current(QStringLiteral("商品分类")).toString();
    return dlg;
}

TfrmSZK *TfrmSType::createDiscountDialog()
{
    if (myM == QStringLiteral("否") || !hasCurrent())
        return nullptr;
    auto *dlg = new TfrmSZK(this);
    dlg->mode = QStringLiteral("分类");
    dlg->category = m_grid->current(QStringLiteral("商品分类")).toString();
    dlg->rowId = m_grid->current(QStringLiteral("ID")).toInt();
    dlg->discountEdit()->setText(m_grid->currentText(QStringLiteral("销售折扣")));
    // A saved discount reloads this grid.
    connect(dlg, &TfrmSZK::saved, this, &TfrmSType::Ref);
    return dlg;
}

void TfrmSType::myAlarm()
{
    // A nullptr means there is nothing to show; otherwise the dialog is deleted after it closes.
    if (TfrmKCJJ *dlg = createAlarmDialog()) {
        dlg->exec();
        delete dlg;
    }
}

void TfrmSType::myDiscount()
{
    if (TfrmSZK *dlg = createDiscountDialog()) {
        dlg->exec();
        delete dlg;
    }
}

void TfrmSType::myDelete()
{
    if (myD == QStringLiteral("否") || !hasCurrent())
        return;
    const int id = m_grid->current(QStringLiteral("ID")).toInt();
    const QString name = m_grid->current(QStringLiteral("商品分类")).toString();
    try {
        // Goods are looked up by the category's name; having goods only warns, and the question
        // still decides.
        if (CategoryService::hasGoods(name))
            Msg::show(this, QStringLiteral("该商品分类有商品信息，请谨慎删除！"));
        if (!Msg::question(this, RegisterService::deleteQuestion(), QStringLiteral("删除"), true))
            return;
        CategoryService::remove(id);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    Ref();
}
