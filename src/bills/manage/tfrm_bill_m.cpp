/*
 * Configures each bill type's management window on TfrmBillManage. Print items pass the current
 * bill number to a print routine, and settlement items settle the current bill and then refresh
 * the list. Only the purchase receipt and sales issue windows get a factory for re-opening a
 * pre-stored bill in its entry window. The sales issue window can also print every listed bill,
 * one after another.
 */
#include "bills/manage/tfrm_bill_m.h"
#include "bills/entry/tfrm_jh_in.h"
#include "bills/entry/tfrm_settle.h"
#include "bills/entry/tfrm_xs_in.h"
#include "posting/print/tfrm_dm_print.h"
#include "posting/print/tfrm_dmp.h"
#include "storage/globals.h"
#include "ui/result_grid.h"

namespace {
// A print item that prints the current bill through `routine`.
template <typename Window>
void printItem(Window *w, const QString &text, bool (*routine)(const QString &, QWidget *))
{
    // The routine's result is ignored; addPrintItem calls it only when the current number is
    // non-empty.
    w->addPrintItem(text, [w, routine](const QString &num) { routine(num, w); });
}

// "付款 &F" / "收款 &S": settles the open amount of the current bill, then refreshes the list.
void settleItem(TfrmBillManage *w, const QString &text, SettlementService::Kind kind)
{
    w->addPopupItem(text, [w, kind] {
        // With no current row there is nothing to settle.
        if (w->currentNumber().isEmpty())
            return;
        // The bill is identified by the definition's key field of the current row, and the list is
        // refreshed with Ref after settling.
        TfrmSettle::settleBill(kind, w->grid()->current(w->def().keyField).toLongLong(), w, [w] { w->Ref(); });
    });
}

bool printSales(const QString &num, QWidget *parent)
{
    // myCS chooses which of the two print routines prints the sales issue.
    return myCS ? TfrmDMP::PrintOut_XS(num, parent) : TfrmDMPrint::PrintOut_XS(num, parent);
}
} // namespace

TfrmJH_M::TfrmJH_M(QWidget *parent) : TfrmBillManage(BillKind::JH, parent)
{
    setExport(QStringLiteral("TfrmJH_M"));
    printItem(this, QStringLiteral("打印采购入库单 &P"), &TfrmDMPrint::PrintIn_CG);
    printItem(this, QStringLiteral("打印采购付款单 &K"), &TfrmDMP::CGFK);
    settleItem(this, QStringLiteral("付款 &F"), SettlementService::PurchasePayment);
    // Only this window and the sales issue window set a factory, so "修改 &M" appears only in those
    // two.
    setReopen([](QWidget *p) { return new TfrmJH_In(p); });
}

TfrmXS_M::TfrmXS_M(QWidget *parent) : TfrmBillManage(BillKind::XS, parent)
{
    setExport(QStringLiteral("TfrmXS_M"));
    printItem(this, QStringLiteral("打印销售出库单 &P"), &printSales);
    // The number passed in is ignored; printAll walks every row itself.
    addPrintItem(QStringLiteral("打印全部销售出库单 &A"), [this](const QString &) { printAll(); });
    printItem(this, QStringLiteral("打印销售收款单 &K"), &TfrmDMP::XSSK);
    printItem(this, QStringLiteral("打印销售小票 &X"), &TfrmDMPrint::myPos_XS);
    settleItem(this, QStringLiteral("收款 &S"), SettlementService::SalesReceipt);
    setReopen([](QWidget *p) { return new TfrmXS_In(p); });
}

void TfrmXS_M::printAll()
{
    // Every listed bill in the list's order, the last row left current.
    ResultModel *m = grid()->result();
    // Fetching everything first makes rowCount cover the whole list, not only the rows loaded so
    // far.
    m->fetchAll();
    for (int r = 0; r < m->rowCount(); ++r) {
        // Selecting the row makes currentNumber read that bill, so the last row stays current
        // afterwards.
        grid()->selectRowAt(r);
        const QString num = currentNumber();
        // Under myCS each bill goes to TfrmDMP; otherwise it goes to TfrmDMPrint::PrintOut_XS1.
        if (myCS)
            TfrmDMP::PrintOut_XS(num, this);
        else
            TfrmDMPrint::PrintOut_XS1(num, this);
    }
}

TfrmCG_O_M::TfrmCG_O_M(QWidget *parent) : TfrmBillManage(BillKind::CG_O, parent)
{
    setExport(QStringLiteral("TfrmCG_O_M"));
    printItem(this, QStringLiteral("打印采购退货单 &P"), &TfrmDMPrint::PrintIn_CT);
    settleItem(this, QStringLiteral("收款 &S"), SettlementService::PurchaseReturnReceipt);
}

TfrmXS_O_M::TfrmXS_O_M(QWidget *parent) : TfrmBillManage(BillKind::XS_O, parent)
{
    setExport(QStringLiteral("TfrmXS_O_M"));
    printItem(this, QStringLiteral("打印销售退货单 &P"), &TfrmDMPrint::PrintOut_XT);
    settleItem(this, QStringLiteral("付款 &F"), SettlementService::SalesReturnPayment);
}

TfrmDB_M::TfrmDB_M(QWidget *parent) : TfrmBillManage(BillKind::DB, parent)
{
    setExport(QStringLiteral("TfrmDB_M"));
    printItem(this, QStringLiteral("打印商品调拨单 &P"), &TfrmDMPrint::PrintDB);
}

TfrmBS_M::TfrmBS_M(QWidget *parent) : TfrmBillManage(BillKind::BS, parent)
{
    setExport(QStringLiteral("TfrmBS_M"));
    printItem(this, QStringLiteral("打印商品报损单 &P"), &TfrmDMPrint::PrintBS);
}

TfrmBY_M::TfrmBY_M(QWidget *parent) : TfrmBillManage(BillKind::BY, parent)
{
    setExport(QStringLiteral("TfrmBY_M"));
    printItem(this, QStringLiteral("打印商品报溢单 &P"), &TfrmDMPrint::PrintBY);
}

TfrmCZ_M::TfrmCZ_M(QWidget *parent) : TfrmBillManage(BillKind::CZ, parent)
{
    setExport(QStringLiteral("TfrmCZ_M"));
    printItem(this, QStringLiteral("打印商品拆装单 &P"), &TfrmDMPrint::PrintCZ);
}

TfrmFK_M1::TfrmFK_M1(QWidget *parent) : TfrmBillManage(BillKind::FK, parent)
{
    setExport(QStringLiteral("TfrmFK_M1"));
    printItem(this, QStringLiteral("打印付款单 &P"), &TfrmDMPrint::PrintIn_FK);
}

TfrmSK_M1::TfrmSK_M1(QWidget *parent) : TfrmBillManage(BillKind::SK, parent)
{
    setExport(QStringLiteral("TfrmSK_M1"));
    printItem(this, QStringLiteral("打印收款单 &P"), &TfrmDMPrint::PrintOut_SK);
}
