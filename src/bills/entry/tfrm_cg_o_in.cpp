/*
 * Sets up the purchase return window. It starts from the shared return configuration, turns off
 * batches in the grid, sets the supplier and refund captions, saves through
 * ReturnBillService::savePurchase and prints with PrintIn_CT.
 */
#include "bills/entry/tfrm_cg_o_in.h"
#include "bills/entry/return_bill_service.h"
#include "posting/print/tfrm_dm_print.h"

namespace {

// No load function is set, so FormShow never reloads a bill in this window, whatever EditNum
// holds.
TfrmBillEntry::Config windowConfig()
{
    TfrmBillEntry::Config c = TfrmBillEntry::Config::returnBill();
    c.modeTag = QStringLiteral("cgth");
    c.grid = c.grid.withBatches(false);
    c.caption = QStringLiteral("采购退货单");
    c.infoGroup = QStringLiteral("供应商信息");
    c.moneyGroup = QStringLiteral("收款信息");
    c.unitLabel = QStringLiteral("供  应  商：");
    c.paidLabel = QStringLiteral("收款金额：");
    c.methodLabel = QStringLiteral("收款方式：");
    c.personLabel = QStringLiteral("收  款  人：");
    c.save = &ReturnBillService::savePurchase;
    return c;
}

} // namespace

TfrmCG_O_In::TfrmCG_O_In(QWidget *parent) : TfrmBillEntry(windowConfig(), parent) {}

void TfrmCG_O_In::printBill(const QString &billNum)
{
    TfrmDMPrint::PrintIn_CT(billNum, this);
}
