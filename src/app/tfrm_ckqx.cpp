/*
 * Shows the user's warehouse choices and saves the ticked warehouse texts under that user's id.
 */
#include "app/tfrm_ckqx.h"

TfrmCKQX::TfrmCKQX(int userId, const QString &userName, QWidget *parent)
    : TfrmChoiceList(userId, userName, QStringLiteral("的仓库权限设置"), parent)
{
    fill(UserRights::warehouseChoices(userId));
    resize(400, 300);
}

void TfrmCKQX::save() { UserRights::saveWarehouseRights(Lab_UID(), ticked()); }
