#pragma once
// The seven line-detail lists. The sales one adds cost and profit and the cost correction
// of a line ("修改成本 &M").
#include "bills/manage/tfrm_bill_lines.h"

class QAction;
class TfrmCB_XS;

class TfrmJH_MX : public TfrmBillLines     // "采购入库明细"
{
    Q_OBJECT
public:
    explicit TfrmJH_MX(QWidget *parent = nullptr) : TfrmBillLines(BillKind::JH, parent) {}
};

class TfrmXS_MX : public TfrmBillLines     // "销售出库明细"
{
    Q_OBJECT
public:
    explicit TfrmXS_MX(QWidget *parent = nullptr);

    QAction *costAction() const { return m_cost; }

    // The cost dialog for the current line, filled and connected to Ref, or nullptr on an
    // empty list; "修改成本 &M" shows it modally.
    TfrmCB_XS *createCostDialog();
    void myCost();

private:
    QAction *m_cost;
};

class TfrmCG_O_MX : public TfrmBillLines   // "采购退货明细"
{
    Q_OBJECT
public:
    explicit TfrmCG_O_MX(QWidget *parent = nullptr) : TfrmBillLines(BillKind::CG_O, parent) {}
};

class TfrmXS_O_MX : public TfrmBillLines   // "销售退货明细"
{
    Q_OBJECT
public:
    explicit TfrmXS_O_MX(QWidget *parent = nullptr) : TfrmBillLines(BillKind::XS_O, parent) {}
};

class TfrmDB_MX : public TfrmBillLines     // "商品调拨明细"
{
    Q_OBJECT
public:
    explicit TfrmDB_MX(QWidget *parent = nullptr) : TfrmBillLines(BillKind::DB, parent) {}
};

class TfrmBS_MX : public TfrmBillLines     // "商品报损明细"
{
    Q_OBJECT
public:
    explicit TfrmBS_MX(QWidget *parent = nullptr) : TfrmBillLines(BillKind::BS, parent) {}
};

class TfrmBY_MX : public TfrmBillLines     // "商品报溢明细"
{
    Q_OBJECT
public:
    explicit TfrmBY_MX(QWidget *parent = nullptr) : TfrmBillLines(BillKind::BY, parent) {}
};
