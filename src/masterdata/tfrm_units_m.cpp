/*
 * List window of live trading units, with the five shared text filters plus a unit-type filter;
 * its query comes from UnitsService::listStatement. The pop-up menu enables, stops, edits and
 * deletes the current row. Each action needs a current row, and edit and delete also need the myM
 * and myD rights to be other than "否". After a state change, after a delete, and after an edit is
 * saved, the list reloads through Ref.
 */
#include "masterdata/tfrm_units_m.h"
#include "masterdata/register_service.h"
#include "masterdata/tfrm_unit_filters.h"
#include "masterdata/tfrm_units_in.h"
#include "masterdata/units_service.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/db_com.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QAction>
#include <QMenu>

TfrmUnits_M::TfrmUnits_M(QWidget *parent) : ListWindow(QStringLiteral("往来单位管理"), parent)
{
    ResultModel::setNumberFormatter(numText);
    setFooterCaption(QStringLiteral("往来单位数量："));
    SearchPanel *s = search();
    const TfrmUnitFilters f = TfrmUnitFilters::add(s);
    m_name = f.name;
    m_contact = f.contact;
    m_phone = f.phone;
    m_address = f.address;
    m_remark = f.remark;
    // The fragment binds the chosen type to the placeholder. The fill callback loads the types
    // with DBComSUType, and a database error only shows a message, leaving the list unfilled.
    m_type = s->addCombo(QStringLiteral("单位类型"), QStringLiteral(" AND (theType = ?)"), [this](QComboBox *c) {
        try {
            DBComSUType(c);
        } catch (const DbError &e) {
            showError(e.text());
        }
    });

    QMenu *menu = popupMenu();
    m_start = menu->addAction(QStringLiteral("启用 &Q"));
    m_stop = menu->addAction(QStringLiteral("停用 &T"));
    menu->addSeparator();
    m_edit = menu->addAction(QStringLiteral("修改 &M"));
    menu->addSeparator();
    m_delete = menu->addAction(QStringLiteral("删除 &D"));
    connect(m_start, &QAction::triggered, this, [this] { mySetState(QStringLiteral("启用")); });
    connect(m_stop, &QAction::triggered, this, [this] { mySetState(QStringLiteral("停用")); });
    connect(m_edit, &QAction::triggered, this, &TfrmUnits_M::myEdit);
    connect(m_delete, &QAction::triggered, this, &TfrmUnits_M::myDelete);
    setExport(QStringLiteral("TfrmUnits_M"));
    connect(grid(), &ResultGrid::rowActivated, this, &TfrmUnits_M::myEdit);
}

QString TfrmUnits_M::statement(const QString &where) const { return UnitsService::listStatement(where); }

void TfrmUnits_M::arrangeColumns()
{
    ResultGrid *g = grid();
    g->setColumnWidthOf(QStringLiteral("单位名称"), 200);
    g->setColumnWidthOf(QStringLiteral("联系人"), 120);
    g->setColumnWidthOf(QStringLiteral("联系电话"), 160);
    g->setColumnWidthOf(QStringLiteral("地址"), 200);
    g->setColumnWidthOf(QStringLiteral("备注"), 180);
    g->setColumnWidthOf(QStringLiteral("会员卡号"), 120);
    // These columns stay in the result but are hidden; the actions still read the current row's ID
    // from it.
    for (const char *f : {"thePY", "ID", "theYS", "theYF"})
        g->setColumnHiddenOf(QLatin1String(f));
}

void TfrmUnits_M::mySetState(const QString &state)
{
    // With no rows or no current row, nothing is changed and the list is not reloaded.
    if (!grid()->hasRows() || grid()->currentRowIndex() < 0)
        return;
    try {
        UnitsService::setState(grid()->current(QStringLiteral("ID")).toInt(), state);
    } catch (const DbError &e) {
        showError(e.text());
    }
    // Ref also runs after a database error, so the list shows what is actually stored.
    Ref();
}

TfrmUnits_In *TfrmUnits_M::createEditor()
{
    // A right of "否" or a missing current row gives nullptr, which every caller must check.
    if (myM == QStringLiteral("否") || !grid()->hasRows() || grid()->currentRowIndex() < 0)
        return nullptr;
    auto *dlg = new TfrmUnits_In(this);
    dlg->setupEdit(grid()->current(QStringLiteral("ID")).toInt());
    // The dialog emits saved only for an edit, which is all this opens, so every saved edit
    // reloads the list.
    connect(dlg, &TfrmUnits_In::saved, this, &ListWindow::Ref);
    return dlg;
}

void TfrmUnits_M::myEdit()
{
    TfrmUnits_In *dlg = createEditor();
    if (!dlg)
        return;
    dlg->exec();
    // The dialog is deleted right after exec returns, so each edit builds a fresh one.
    delete dlg;
}

void TfrmUnits_M::myDelete()
{
    // The delete only sets theDel to 是, so the unit drops out of the list but its row remains.
    if (myD == QStringLiteral("否") || !grid()->hasRows() || grid()->currentRowIndex() < 0)
        return;
    const int id = grid()->current(QStringLiteral("ID")).toInt();
    if (!Msg::question(this, RegisterService::deleteQuestion(), QStringLiteral("删除"), true))
        return;
    try {
        UnitsService::remove(id);
    } catch (const DbError &e) {
        showError(e.text());
    }
    Ref();
}
