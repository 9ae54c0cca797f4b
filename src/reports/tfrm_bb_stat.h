#pragma once
// The purchase and sales statistics "采购入库统计" … "销售退货统计": one window, four bill
// kinds. "统计" groups the lines of the filtered live bills by the "统计的项" choice.
#include "reports/bill_statistics.h"
#include "ui/list_window.h"

class DateRangeEdit;
class QComboBox;
class QLineEdit;

class TfrmBB_Stat : public ListWindow
{
    Q_OBJECT
public:
    TfrmBB_Stat(BillStatistics::Which which, QWidget *parent);

    DateRangeEdit *dates() const { return m_dates; }
    QComboBox *groupBy() const { return m_group; }
    QLineEdit *unitFilter() const { return m_unitName; }
    QLineEdit *goodsNameFilter() const { return m_goodsName; }
    QComboBox *wareFilter() const { return m_ware; }

    void query() override;   // "统计": takes the grouping, then searches

protected:
    QString statement(const QString &where) const override;
    void arrangeColumns() override;
    void showTotals() override {}   // no footer

private:
    const BillStatistics::Kind &m_kind;
    BillStatistics::Grouping m_grouping;
    DateRangeEdit *m_dates;
    QComboBox *m_group;
    QLineEdit *m_unitName, *m_goodsName;
    QComboBox *m_ware;
};

class TfrmBB_CG : public TfrmBB_Stat
{
    Q_OBJECT
public:
    explicit TfrmBB_CG(QWidget *parent = nullptr) : TfrmBB_Stat(BillStatistics::Purchase, parent) {}
};

class TfrmBB_CT : public TfrmBB_Stat
{
    Q_OBJECT
public:
    explicit TfrmBB_CT(QWidget *parent = nullptr) : TfrmBB_Stat(BillStatistics::PurchaseReturn, parent) {}
};

class TfrmBB_XS : public TfrmBB_Stat
{
    Q_OBJECT
public:
    explicit TfrmBB_XS(QWidget *parent = nullptr) : TfrmBB_Stat(BillStatistics::Sales, parent) {}
};

class TfrmBB_XT : public TfrmBB_Stat
{
    Q_OBJECT
public:
    explicit TfrmBB_XT(QWidget *parent = nullptr) : TfrmBB_Stat(BillStatistics::SalesReturn, parent) {}
};
