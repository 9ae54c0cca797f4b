#pragma once
// What the transfer, loss and surplus windows share: the goods grid at the top, the bill
// group below it with the date, the warehouse (two for a transfer), the handler, the
// remark and the read-only totals, and the save through StockBillService followed by the
// print. A window states its kind, captions, mode tag and print.
#include "bills/entry/stock_bill.h"
#include "bills/entry/stock_bill_service.h"
#include "bills/entry/tfrm_line_entry.h"

class QComboBox;
class QLineEdit;

class TfrmStockBillEntry : public TfrmLineEntry
{
    Q_OBJECT
public:
    struct Config
    {
        StockBillService::Kind kind;
        QString modeTag;       // "db", "bs", "by"
        QString caption;       // "商品调拨单"
        QString group;         // "调拨信息"
        QString dateLabel;     // "调拨日期："
        bool (*print)(const QString &billNum, QWidget *parent) = nullptr;
    };

    BillGrid *StringGrid1;
    QComboBox *wareBox;        // DBLookupComboBox1: "仓库名称：", or "调出仓库：" of a transfer
    QComboBox *wareInBox;      // DBLookupComboBox2 of a transfer, "调入仓库："; null otherwise
    QComboBox *handlerBox;     // "经  手  人：" (DBLookupComboBox3 of a transfer, else 2)
    QLineEdit *Edit1;          // remark
    QLineEdit *Edit6;          // total quantity (read-only)
    QLineEdit *Edit2;          // total amount (read-only)

    void myNew();
    void myFindSP();
    void mySumMoney();
    void BitBtn1Click();       // "保存"

    StockBill currentBill() const;

    BillGrid *pickGrid(const QString &modeTag) override;

protected:
    TfrmStockBillEntry(const Config &config, QWidget *parent);

    void linesChanged(const QString &modeTag) override;
    void newBill() override;

private:
    Config m_config;
};
