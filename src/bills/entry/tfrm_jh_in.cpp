/*
 * Purchase receipt window: the shared bill entry window, configured by windowConfig with purchase
 * captions and hints, the "CG" price-history kind, a nine-column grid with batch columns, and
 * PurchaseReceiptService's save and load. printBill hands a saved bill number to the
 * purchase-receipt print.
 */
#include "bills/entry/tfrm_jh_in.h"
#include "bills/entry/purchase_receipt_service.h"
#include "posting/print/tfrm_dm_print.h"

namespace {

TfrmBillEntry::Config windowConfig()
{
    TfrmBillEntry::Config c;
    c.modeTag = QStringLiteral("jh");
    c.caption = QStringLiteral("采购入库单");
    c.infoGroup = QStringLiteral("采购信息");
    c.moneyGroup = QStringLiteral("付款信息");
    c.unitLabel = QStringLiteral("供  应  商：");
    c.unitHint = QStringLiteral("录入单位名称的拼音首字母，按回车或双击...");
    c.dateLabel = QStringLiteral("采购日期：");
    c.paidLabel = QStringLiteral("付款金额：");
    c.methodLabel = QStringLiteral("付款方式：");
    c.personLabel = QStringLiteral("付  款  人：");
    c.preStoreHint = QStringLiteral("预存的采购入库单可以修改，不增加库存");
    c.historyKind = QStringLiteral("CG");
    c.historyNoUnit = QStringLiteral("供应商 不能为空！ 请在 供应商 处 按回车 选择 供应商！");
    c.historyNoGoods = QStringLiteral("商品 不能为空！ 请在 商品信息 处 按回车 选择 商品！");
    // historyItem is set on the finished layout, after the builder calls, so withBatches cannot
    // reset it.
    c.grid = BillGrid::Layout::nineColumns().withBatches(true);
    c.grid.historyItem = true;
    // The window calls these service functions to store and to reload a bill; it holds no SQL of
    // its own.
    c.save = &PurchaseReceiptService::save;
    c.load = &PurchaseReceiptService::load;
    return c;
}

} // namespace

TfrmJH_In::TfrmJH_In(QWidget *parent) : TfrmBillEntry(windowConfig(), parent) {}

void TfrmJH_In::printBill(const QString &billNum)
{
    TfrmDMPrint::PrintIn_CG(billNum, this);
}
