/*
 * Lists the closed shifts and adds 打印, Excel and 退出 buttons under the grid. Printing reads the
 * current row's ID, rebuilds the report from the shift's kept figures and sends the text to
 * ReportEngine. A DbError is shown as a message instead. Export hands the grid's current result to
 * GridExport under the name "TfrmRetailShifts".
 */
#include "bills/retail/tfrm_retail_shifts.h"
#include "bills/retail/retail_shift_service.h"
#include "posting/print/report_engine.h"
#include "storage/db_error.h"
#include "ui/dialog_layout.h"
#include "ui/grid_export.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/result_model.h"

#include <QBoxLayout>
#include <QPushButton>

TfrmRetailShifts::TfrmRetailShifts(QWidget *parent)
    : LookupDialog(QSize(900, 400), parent), m_print(new QPushButton(QStringLiteral("打印"), this)),
      m_excel(new QPushButton(QStringLiteral("Excel"), this)), m_close(new QPushButton(QStringLiteral("退出"), this))
{
    setWindowTitle(QStringLiteral("交班记录 上下键选择 回车键打印"));
    for (QPushButton *b : {m_print, m_excel, m_close}) {
        b->setAutoDefault(false);
        // The buttons take no focus, so the arrow keys and Enter stay with the grid and Enter
        // reaches myLoad.
        b->setFocusPolicy(Qt::NoFocus);
    }
    // The buttons are added only when the base dialog's layout is a QBoxLayout.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->addLayout(DialogLayout::buttonRow({m_print, m_excel, m_close}));
    connect(m_print, &QPushButton::clicked, this, &TfrmRetailShifts::myLoad);
    connect(m_excel, &QPushButton::clicked, this, &TfrmRetailShifts::exportList);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    runQuery(RetailShiftService::listStatement(), {});
}

void TfrmRetailShifts::myLoad()
{
    const int r = DBGrid1->currentRowIndex();
    // With no current row nothing is printed. Unlike the hold picker, this myLoad never closes the
    // dialog.
    if (r < 0)
        return;
    try {
        const qint64 id = DBGrid1->result()->value(r, QStringLiteral("ID")).toLongLong();
        ReportEngine::printText(RetailShiftService::report(RetailShiftService::kept(id)), this);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}

void TfrmRetailShifts::exportList()
{
    GridExport::run(this, QStringLiteral("TfrmRetailShifts"), DBGrid1->result());
}

void TfrmRetailShifts::layoutColumns()
{
    DBGrid1->setColumnWidthOf(QStringLiteral("开始时间"), 140);
    DBGrid1->setColumnWidthOf(QStringLiteral("交班时间"), 140);
    DBGrid1->setColumnHiddenOf(QStringLiteral("ID"));
}
