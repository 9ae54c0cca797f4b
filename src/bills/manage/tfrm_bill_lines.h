#pragma once
// A line-detail list: every line of the undeleted bills of one type with its header, goods
// and unit, the count and sums of the lines, title-click sort (trading bills) and, for the
// trading bills, the box "不显示联系人、联系电话、地址", which hides the contact columns and
// runs the search again. Read-only. TfrmJH_MX, TfrmXS_MX, ... are it (tfrm_bill_mx.h).
#include "bills/manage/tfrm_bill_list.h"

class TfrmBillLines : public TfrmBillList
{
    Q_OBJECT
public:
    TfrmBillLines(BillKind kind, QWidget *parent = nullptr);

    QCheckBox *CheckBox1 = nullptr;   // "不显示联系人、联系电话、地址"; nullptr for stock bills

protected:
    void arrangeColumns() override;
};
