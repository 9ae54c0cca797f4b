/*
 * Sets up the shared stock bill window as the loss bill, with tag "bs", its captions and PrintBS
 * for printing.
 */
#include "bills/entry/tfrm_bs_in.h"
#include "posting/print/tfrm_dm_print.h"

TfrmBS_In::TfrmBS_In(QWidget *parent)
    : TfrmStockBillEntry({StockBillService::Kind::Loss, QStringLiteral("bs"), QStringLiteral("商品报损单"),
                          QStringLiteral("报损信息"), QStringLiteral("报损日期："), &TfrmDMPrint::PrintBS},
                         parent)
{
}
