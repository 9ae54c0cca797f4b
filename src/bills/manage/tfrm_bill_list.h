#pragma once
// A list window of bills or bill lines built from a BillListDef: the filter boxes in their
// order (the date box ticked at start, its pickers one month back and now), the list
// statement with the signed-in user's warehouse restriction, widths and hidden fields,
// and the status line: the count and the sums of the whole list from one query.
// The management lists (TfrmBillManage) and the line-detail lists (TfrmBillLines) are it.
#include "bills/manage/bill_list_def.h"
#include "ui/list_window.h"

class QCheckBox;
class QDateEdit;

class TfrmBillList : public ListWindow
{
    Q_OBJECT
public:
    TfrmBillList(const BillListDef &def, QWidget *parent = nullptr);

    const BillListDef &def() const { return m_def; }

    QLabel *Label1 = nullptr;           // the count
    QList<QLabel *> sumLabels;          // one per sum, in the def's order
    QDateEdit *DateTimePicker1 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;

    // The filter box and input captioned `caption` (as in the def); nullptr when absent.
    QCheckBox *filterBox(const QString &caption) const;
    QWidget *filterInput(const QString &caption) const;

    // "单号" of the current row; empty when the list is empty.
    QString currentNumber() const;

protected:
    QString statement(const QString &where) const override;
    QString sortStatement(const QString &where) const override;
    QVariantList fixedValues() const override;
    void arrangeColumns() override;
    void showTotals() override;

private:
    void buildFilters();

    const BillListDef &m_def;
    QList<QPair<QString, QWidget *>> m_inputs;
    QList<QPair<QString, QCheckBox *>> m_boxes;
};
