#include "bills/manage/tfrm_bill_mx.h"
#include "bills/manage/tfrm_cb_xs.h"
#include "ui/result_grid.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

TfrmXS_MX::TfrmXS_MX(QWidget *parent) : TfrmBillLines(BillKind::XS, parent)
{
    m_cost = popupMenu()->addAction(QStringLiteral("修改成本 &M"));
    connect(m_cost, &QAction::triggered, this, &TfrmXS_MX::myCost);
}

TfrmCB_XS *TfrmXS_MX::createCostDialog()
{
    if (currentNumber().isEmpty())
        return nullptr;
    auto *dlg = new TfrmCB_XS(this);
    dlg->myID = grid()->current(QStringLiteral("myID")).toLongLong();
    const char *fields[8] = {"商品编码", "商品名称", "规格型号", "单位", "销售单价", "折扣", "数量", "金额"};
    for (int i = 0; i < 8; ++i)
        dlg->Edit[i]->setText(grid()->currentText(QString::fromUtf8(fields[i])));
    dlg->Edit9->setText(grid()->currentText(QStringLiteral("theJJ")));
    dlg->Edit10->setText(grid()->currentText(QStringLiteral("成本")));
    connect(dlg, &TfrmCB_XS::saved, this, &ListWindow::Ref);
    return dlg;
}

void TfrmXS_MX::myCost()
{
    TfrmCB_XS *dlg = createCostDialog();
    if (!dlg)
        return;
    dlg->exec();
    delete dlg;
}
