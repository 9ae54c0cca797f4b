/*
 * Builds the users' register window on TfrmRegister with a UserService, adds two notes to its form
 * and extends the grid's pop-up with three actions. Each action opens the selected user's menu
 * rights, warehouse rights or default options dialog. openRights reads the current row's ID and
 * name and runs the chosen dialog modally. Database errors from the dialogs are shown in a message
 * and go no further.
 */
#include "app/tfrm_user.h"
#include "app/tfrm_ckqx.h"
#include "app/tfrm_level.h"
#include "app/tfrm_xxsz.h"
#include "app/user_service.h"
#include "storage/db_error.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>

TfrmUser::TfrmUser(QWidget *parent)
    : TfrmRegister(UserService::kind(), parent, std::make_unique<UserService>())
{
    form()->addRow(new QLabel(QStringLiteral("新增的用户密码为 750913"), this));
    form()->addRow(new QLabel(QStringLiteral("保存后，请在用户列表处鼠标右键权限设置"), this));
    grid()->setToolTip(QStringLiteral("亲，鼠标右键有惊喜哟！"));

    // 启用, 停用, -, 操作权限设置, 仓库权限设置, -, 默认选项设置, -, 删除
    QMenu *menu = grid()->popup();
    m_level = new QAction(QStringLiteral("操作权限设置 &L"), menu);
    m_warehouse = new QAction(QStringLiteral("仓库权限设置 &W"), menu);
    m_defaults = new QAction(QStringLiteral("默认选项设置 &M"), menu);
    // Every insert targets deleteAction, so each item lands directly above 删除 and after the one
    // inserted before it.
    menu->insertAction(deleteAction(), m_level);
    menu->insertAction(deleteAction(), m_warehouse);
    menu->insertSeparator(deleteAction());
    menu->insertAction(deleteAction(), m_defaults);
    menu->insertSeparator(deleteAction());
    connect(m_level, &QAction::triggered, this, [this] { openRights(Rights::Menu); });
    connect(m_warehouse, &QAction::triggered, this, [this] { openRights(Rights::Warehouse); });
    connect(m_defaults, &QAction::triggered, this, [this] { openRights(Rights::Defaults); });
}

void TfrmUser::openRights(Rights which)
{
    // With an empty grid or no current row the action does nothing.
    if (!grid()->hasRows() || grid()->currentRowIndex() < 0)
        return;
    const int id = grid()->current(QStringLiteral("ID")).toInt();
    const QString name = grid()->currentText(UserService::kind().nameCaption);
    // Building the dialog is inside the try as well as exec, because the dialogs read the user's
    // rights when they are constructed.
    try {
        std::unique_ptr<QDialog> dialog;
        if (which == Rights::Menu)
            dialog = std::make_unique<TfrmLevel>(id, name, this);
        else if (which == Rights::Warehouse)
            dialog = std::make_unique<TfrmCKQX>(id, name, this);
        else
            dialog = std::make_unique<TfrmXXSZ>(id, name, this);
        // Only menu rights change the flag columns the list shows (修改, 删除, 导出, 隐藏成本), so warehouse
        // and default edits skip the refresh.
        if (dialog->exec() == QDialog::Accepted && which == Rights::Menu)
            Ref();   // the flags shown in the list changed
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}
