#pragma once
// Assembly entry ("拆装单"): goods going out of one warehouse (top grid) turned into goods
// coming into a warehouse (bottom grid), with the bill fields between them. No trading
// unit, no money, no totals and no print; a saved assembly bill is final.
#include "bills/entry/stock_bill.h"
#include "bills/entry/tfrm_line_entry.h"

class QComboBox;
class QLineEdit;

class TfrmCZ_In : public TfrmLineEntry
{
    Q_OBJECT
public:
    explicit TfrmCZ_In(QWidget *parent = nullptr);

    BillGrid *StringGrid1;            // goods out, mode tag "cz"
    BillGrid *StringGrid2;            // goods in, mode tag "czrk"
    QComboBox *DBLookupComboBox1;     // "出库仓库："
    QComboBox *DBLookupComboBox2;     // "入库仓库："
    QComboBox *DBLookupComboBox3;     // "经  手  人："
    QLineEdit *Edit1;                 // remark

    void myNew();
    void myFindSP();                  // the outgoing grid's lookup
    void myFindSPRK();                // the incoming grid's lookup
    void BitBtn1Click();              // "保存"

    StockBill currentBill() const;

    BillGrid *pickGrid(const QString &modeTag) override;

protected:
    void newBill() override;
};
