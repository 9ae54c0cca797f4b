/*
 * Builds the sales-return window from the shared return-bill configuration. It turns batches on in
 * the grid and sets the mode tag, captions, the money labels phrased as a payment, and the
 * sales-return save routine. Every print goes to the single sales-return print routine.
 */
#include "bills/entry/tfrm_xs_o_in.h"
#include "bills/entry/return_bill_service.h"
#include "posting/print/tfrm_dm_print.h"

namespace {

TfrmBillEntry::Config windowConfig()
{
    TfrmBillEntry::Config c = TfrmBillEntry::Config::returnBill();
    c.grid = c.grid.withBatches(true);
    c.modeTag = QStringLiteral("xsth");
    c.caption = QStringLiteral("销售退货单");
    c.infoGroup = QStringLiteral("客户信息");
    c.moneyGroup = QStringLiteral("付款信息");
    c.unitLabel = QStringLiteral("客户名称：");
    c.paidLabel = QStringLiteral("付款金额：");
    c.methodLabel = QStringLiteral("付款方式：");
    c.personLabel = QStringLiteral("付  款  人：");
    c.save = &ReturnBillService::saveSales;
    return c;
}

} // namespace

TfrmXS_O_In::TfrmXS_O_In(QWidget *parent) : TfrmBillEntry(windowConfig(), parent) {}

void TfrmXS_O_In::printBill(const QString &billNum)
{
    TfrmDMPrint::PrintOut_XT(billNum, this);
}
