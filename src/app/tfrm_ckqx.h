#pragma once
// "<user> 的仓库权限设置": the warehouses in use, ticked where the user may use them.
#include "app/tfrm_choice_list.h"

class TfrmCKQX : public TfrmChoiceList
{
    Q_OBJECT
public:
    TfrmCKQX(int userId, const QString &userName, QWidget *parent = nullptr);

protected:
    void save() override;
};
