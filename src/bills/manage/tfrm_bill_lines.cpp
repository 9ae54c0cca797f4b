/*
 * Builds a line-detail list from its kind's definition; sortable kinds also get a box that reruns
 * the search and whose state hides the contact columns.
 */
#include "bills/manage/tfrm_bill_lines.h"
#include "bills/manage/bill_line_def.h"
#include "ui/result_grid.h"

#include <QCheckBox>

TfrmBillLines::TfrmBillLines(BillKind kind, QWidget *parent) : TfrmBillList(BillLineLists::def(kind), parent)
{
    if (def().sortable) {
        CheckBox1 = new QCheckBox(QStringLiteral("不显示联系人、联系电话、地址"), this);
        addOption(CheckBox1);
        connect(CheckBox1, &QCheckBox::clicked, this, &ListWindow::query);
    }
}

void TfrmBillLines::arrangeColumns()
{
    TfrmBillList::arrangeColumns();
    // CheckBox1 is created only for sortable definitions, so the other kinds keep their contact
    // columns.
    if (CheckBox1)
        for (const QString &c : BillLineLists::contactColumns())
            grid()->setColumnHiddenOf(c, CheckBox1->isChecked());
}
