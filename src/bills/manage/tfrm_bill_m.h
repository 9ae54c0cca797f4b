#pragma once
// The management lists of the eight goods bills and of the payment and receipt bills
// (TfrmFK_M1, TfrmSK_M1). Each is TfrmBillManage configured by its
// bill type (BillLists::def) with its own print items and, for the purchase receipt and
// the sales issue, re-opening of a pre-stored bill in its entry window.
#include "bills/manage/tfrm_bill_manage.h"

class TfrmJH_M : public TfrmBillManage     // "采购入库管理"
{
    Q_OBJECT
public:
    explicit TfrmJH_M(QWidget *parent = nullptr);
};

class TfrmXS_M : public TfrmBillManage     // "销售出库管理"
{
    Q_OBJECT
public:
    explicit TfrmXS_M(QWidget *parent = nullptr);
    void printAll();                         // "打印全部销售出库单 &A"
};

class TfrmCG_O_M : public TfrmBillManage   // "采购退货管理"
{
    Q_OBJECT
public:
    explicit TfrmCG_O_M(QWidget *parent = nullptr);
};

class TfrmXS_O_M : public TfrmBillManage   // "销售退货管理"
{
    Q_OBJECT
public:
    explicit TfrmXS_O_M(QWidget *parent = nullptr);
};

class TfrmDB_M : public TfrmBillManage     // "商品调拨管理"
{
    Q_OBJECT
public:
    explicit TfrmDB_M(QWidget *parent = nullptr);
};

class TfrmBS_M : public TfrmBillManage     // "商品报损管理"
{
    Q_OBJECT
public:
    explicit TfrmBS_M(QWidget *parent = nullptr);
};

class TfrmBY_M : public TfrmBillManage     // "商品报溢管理"
{
    Q_OBJECT
public:
    explicit TfrmBY_M(QWidget *parent = nullptr);
};

class TfrmCZ_M : public TfrmBillManage     // "商品拆装管理"
{
    Q_OBJECT
public:
    explicit TfrmCZ_M(QWidget *parent = nullptr);
};

class TfrmFK_M1 : public TfrmBillManage    // "付款管理"
{
    Q_OBJECT
public:
    explicit TfrmFK_M1(QWidget *parent = nullptr);
};

class TfrmSK_M1 : public TfrmBillManage    // "收款管理"
{
    Q_OBJECT
public:
    explicit TfrmSK_M1(QWidget *parent = nullptr);
};
