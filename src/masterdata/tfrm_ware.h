/*
 * Warehouse register: a TfrmRegister set up with RegisterKind::ware().
 */
#pragma once
// Warehouses (仓库设置).
#include "masterdata/tfrm_register.h"

class TfrmWare : public TfrmRegister
{
    Q_OBJECT
public:
    explicit TfrmWare(QWidget *parent = nullptr) : TfrmRegister(RegisterKind::ware(), parent) {}
};
