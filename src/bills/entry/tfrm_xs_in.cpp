/*
 * Fills the shared bill-entry configuration for sales issue: labels, history messages, a
 * ten-column discount grid without batches, and the sales-issue save and load routines. The
 * constructor then adds the till-receipt box to the inherited check row. Emptying the unit box
 * also empties Edit7 to Edit9, printBill chooses one of three print routines, and a re-edited
 * loaded bill loses the receipt box.
 */
#include "bills/entry/tfrm_xs_in.h"
#include "bills/entry/sales_issue_service.h"
#include "posting/print/tfrm_dm_print.h"
#include "posting/print/tfrm_dmp.h"
#include "storage/globals.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {

TfrmBillEntry::Config windowConfig()
{
    TfrmBillEntry::Config c;
    c.modeTag = QStringLiteral("xs");
    c.caption = QStringLiteral("销售出库单");
    c.infoGroup = QStringLiteral("销售信息");
    c.moneyGroup = QStringLiteral("收款信息");
    c.unitLabel = QStringLiteral("客户名称：");
    c.unitHint = QStringLiteral("录入客户名称的拼音首字母，按回车或双击...");
    c.dateLabel = QStringLiteral("销售日期：");
    c.paidLabel = QStringLiteral("收款金额：");
    c.methodLabel = QStringLiteral("收款方式：");
    c.personLabel = QStringLiteral("收  款  人：");
    c.preStoreHint = QStringLiteral("预存的销售出库单可以修改，不减少库存");
    c.historyKind = QStringLiteral("XS");
    c.historyNoUnit = QStringLiteral("客户 不能为空！ 请在客户处 按回车 选择 客户！");
    c.historyNoGoods = QStringLiteral("商品 不能为空！ 请在商品信息处 按回车 选择 商品！");
    c.grid = BillGrid::Layout::tenColumnsWithDiscount().withBatches(false);
    c.grid.historyItem = true;
    c.save = &SalesIssueService::save;
    c.load = &SalesIssueService::load;
    return c;
}

} // namespace

TfrmXS_In::TfrmXS_In(QWidget *parent)
    : TfrmBillEntry(windowConfig(), parent), CheckBox3(new QCheckBox(QStringLiteral("打印小票"), this))
{
    // Index 2 places the receipt box between the inherited boxes rather than at the end of the
    // row.
    checkRow()->insertWidget(2, CheckBox3);
    connect(Edit1, &QLineEdit::textChanged, this, &TfrmXS_In::Edit1Change);
}

void TfrmXS_In::Edit1Change()
{
    // Only a unit box that has just become empty clears the three boxes; typing or editing a name
    // leaves them as they are.
    if (!Edit1->text().isEmpty())
        return;
    Edit7->clear();
    Edit8->clear();
    Edit9->clear();
}

void TfrmXS_In::printBill(const QString &billNum)
{
    // The receipt box takes precedence over myCS; the TfrmDM print routines are used only when
    // neither applies.
    if (CheckBox3->isChecked())
        TfrmDMPrint::myPos_XS(billNum, this);
    else if (myCS)
        TfrmDMP::PrintOut_XS(billNum, this);
    else
        TfrmDMPrint::PrintOut_XS(billNum, this);
}

void TfrmXS_In::reEditLoaded()
{
    // The box is unticked before it is hidden, so printBill, which reads it, cannot pick the
    // receipt routine for a re-edited bill.
    CheckBox3->setChecked(false);
    CheckBox3->hide();
}
