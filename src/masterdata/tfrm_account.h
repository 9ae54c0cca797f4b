/*
 * Payment methods window: a TfrmRegister built for RegisterKind::account().
 */
#pragma once
// Payment methods (收付款方式设置).
#include "masterdata/tfrm_register.h"

class TfrmAccount : public TfrmRegister
{
    Q_OBJECT
public:
    explicit TfrmAccount(QWidget *parent = nullptr) : TfrmRegister(RegisterKind::account(), parent) {}
};
