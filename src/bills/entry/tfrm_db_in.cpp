#include "bills/entry/tfrm_db_in.h"
#include "posting/print/tfrm_dm_print.h"

TfrmDB_In::TfrmDB_In(QWidget *parent)
    : TfrmStockBillEntry({StockBillService::Kind::Transfer, QStringLiteral("db"), QStringLiteral("商品调拨单"),
                          QStringLiteral("调拨信息"), QStringLiteral("调拨日期："), &TfrmDMPrint::PrintDB},
                         parent)
{
}
