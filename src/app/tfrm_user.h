#pragma once
// 用户管理: the users' register. Besides adding users and switching or deleting them, its
// grid pop-up opens the selected user's menu rights, warehouse rights and defaults.
#include "masterdata/tfrm_register.h"

class TfrmUser : public TfrmRegister
{
    Q_OBJECT
public:
    explicit TfrmUser(QWidget *parent = nullptr);

    QAction *levelAction() const { return m_level; }
    QAction *warehouseAction() const { return m_warehouse; }
    QAction *defaultsAction() const { return m_defaults; }

private:
    enum class Rights { Menu, Warehouse, Defaults };
    void openRights(Rights which);

    QAction *m_level;
    QAction *m_warehouse;
    QAction *m_defaults;
};
