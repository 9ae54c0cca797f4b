#pragma once
// The seven line-detail lists, each with "Excel" under its class name. The sales one adds
// cost and profit, the statistics sheet ("统计 &T") and the cost correction of a line
// ("修改成本 &M").
#include "bills/manage/tfrm_bill_lines.h"

class QAction;
class TfrmCB_XS;

class TfrmJH_MX : public TfrmBillLines     // "采购入库明细"
{
    Q_OBJECT
public:
    explicit TfrmJH_MX(QWidget *parent = nullptr) : TfrmBillLines(BillKind::JH, parent)
    {
        setExport(QStringLiteral("TfrmJH_MX"));
    }
};

class TfrmXS_MX : public TfrmBillLines     // "销售出库明细"
{
    Q_OBJECT
public:
    explicit TfrmXS_MX(QWidget *parent = nullptr);

    QAction *statAction() const { return m_stat; }
    QAction *costAction() const { return m_cost; }

    // The cost dialog for the current line, filled and connected to Ref, or nullptr on an
    // empty list or for a user whose cost is hidden; "修改成本 &M" shows it modally.
    TfrmCB_XS *createCostDialog();
    void myCost();

    // "统计 &T": the statistics sheet of the last search, written as a workbook and opened;
    // a range too large for one sheet is refused with the reason. Returns the file written,
    // empty when none.
    QString myStat();

private:
    QAction *m_stat;
    QAction *m_cost;
};

class TfrmCG_O_MX : public TfrmBillLines   // "采购退货明细"
{
    Q_OBJECT
public:
    explicit TfrmCG_O_MX(QWidget *parent = nullptr) : TfrmBillLines(BillKind::CG_O, parent)
    {
        setExport(QStringLiteral("TfrmCG_O_MX"));
    }
};

class TfrmXS_O_MX : public TfrmBillLines   // "销售退货明细"
{
    Q_OBJECT
public:
    explicit TfrmXS_O_MX(QWidget *parent = nullptr) : TfrmBillLines(BillKind::XS_O, parent)
    {
        setExport(QStringLiteral("TfrmXS_O_MX"));
    }
};

class TfrmDB_MX : public TfrmBillLines     // "商品调拨明细"
{
    Q_OBJECT
public:
    explicit TfrmDB_MX(QWidget *parent = nullptr) : TfrmBillLines(BillKind::DB, parent)
    {
        setExport(QStringLiteral("TfrmDB_MX"));
    }
};

class TfrmBS_MX : public TfrmBillLines     // "商品报损明细"
{
    Q_OBJECT
public:
    explicit TfrmBS_MX(QWidget *parent = nullptr) : TfrmBillLines(BillKind::BS, parent)
    {
        setExport(QStringLiteral("TfrmBS_MX"));
    }
};

class TfrmBY_MX : public TfrmBillLines     // "商品报溢明细"
{
    Q_OBJECT
public:
    explicit TfrmBY_MX(QWidget *parent = nullptr) : TfrmBillLines(BillKind::BY, parent)
    {
        setExport(QStringLiteral("TfrmBY_MX"));
    }
};
