/*
 * Sets up the shared stock bill window as the surplus bill, with tag "by", its captions and
 * PrintBY for printing.
 */
#include "bills/entry/tfrm_by_in.h"
#include "posting/print/tfrm_dm_print.h"

TfrmBY_In::TfrmBY_In(QWidget *parent)
    : TfrmStockBillEntry({StockBillService::Kind::Surplus, QStringLiteral("by"), QStringLiteral("商品报溢单"),
                          QStringLiteral("报溢信息"), QStringLiteral("报溢日期："), &TfrmDMPrint::PrintBY},
                         parent)
{
}
