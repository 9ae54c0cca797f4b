#pragma once
// The receivables and payables lists ("应收查询", "应付查询"): the units of one side with their
// balance, filtered by name, contact, phone, address and remark, with the count and the
// total below. The pop-up item ("收款录入" / "付款录入") opens the receipt or payment bill
// for the current unit with its whole balance preset, and searches again after a save.
#include "reports/units_balance.h"
#include "ui/list_window.h"

class QAction;
class QLabel;
class TfrmMoneyEntry;

class TfrmUnitsBalance : public ListWindow
{
    Q_OBJECT
public:
    UnitsBalance::Side side() const { return m_side; }
    QLabel *Label2;                      // the total
    QAction *entryAction() const { return m_entry; }

    // The bill window for the current unit, not shown; nullptr when there is no row or
    // its balance is zero.
    TfrmMoneyEntry *createEntry();
    void myEntry();                      // "收款录入" / "付款录入"

protected:
    TfrmUnitsBalance(UnitsBalance::Side side, QWidget *parent);
    QString statement(const QString &where) const override;
    void arrangeColumns() override;
    void showTotals() override;   // the count and the total in one query

private:
    UnitsBalance::Side m_side;
    QAction *m_entry;
};
