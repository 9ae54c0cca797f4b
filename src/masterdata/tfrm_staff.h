/*
 * The register window set to the handlers' kind with the default service.
 */
#pragma once
// Handlers (经手人管理).
#include "masterdata/tfrm_register.h"

class TfrmStaff : public TfrmRegister
{
    Q_OBJECT
public:
    explicit TfrmStaff(QWidget *parent = nullptr) : TfrmRegister(RegisterKind::staff(), parent) {}
};
