#include "bills/manage/tfrm_bill_mx.h"
#include "bills/manage/sales_statistics.h"
#include "bills/manage/tfrm_cb_xs.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/grid_export.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>

TfrmXS_MX::TfrmXS_MX(QWidget *parent) : TfrmBillLines(BillKind::XS, parent)
{
    setExport(QStringLiteral("TfrmXS_MX"));
    QMenu *menu = popupMenu();
    m_stat = menu->addAction(QStringLiteral("统计 &T"));
    menu->addSeparator();
    m_cost = menu->addAction(QStringLiteral("修改成本 &M"));
    connect(m_stat, &QAction::triggered, this, &TfrmXS_MX::myStat);
    connect(m_cost, &QAction::triggered, this, &TfrmXS_MX::myCost);
    // Offered but not open to a user whose cost is hidden, as the stock query's cost item.
    m_cost->setEnabled(!Globals::costHidden());
}

TfrmCB_XS *TfrmXS_MX::createCostDialog()
{
    if (Globals::costHidden() || currentNumber().isEmpty())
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

QString TfrmXS_MX::myStat()
{
    // A user without the export right gets no sheet, as with every list's "Excel".
    if (!GridExport::allowed())
        return {};
    // Rows and columns follow the last search; the received and receivable sums the dates
    // in the pickers now, when the date box is ticked.
    SalesStatistics::Input in;
    in.where = Lab_where;
    in.values = Lab_whereValues;
    const QCheckBox *dates = filterBox(def().filters.first().caption);
    in.dateTicked = dates && dates->isChecked();
    in.from = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    in.to = DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString file = GridExport::newFile(SalesStatistics::title());
    QString message;
    SalesStatistics::Written written;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        written = SalesStatistics::write(in, file, &message);
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        showError(e.text());
        return {};
    }
    QApplication::restoreOverrideCursor();
    if (written == SalesStatistics::Written::Refused) {
        Msg::error(this, message);
        return {};
    }
    GridExport::deliver(this, file, written == SalesStatistics::Written::Yes);
    return written == SalesStatistics::Written::Yes ? file : QString();
}
