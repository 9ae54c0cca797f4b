/*
 * Lists the held sales except the one passed in; myLoad stores the current row's hidden ID as the
 * chosen hold and accepts the dialog.
 */
#include "bills/retail/tfrm_retail_holds.h"
#include "bills/retail/retail_service.h"
#include "ui/result_grid.h"
#include "ui/result_model.h"

TfrmRetailHolds::TfrmRetailHolds(qint64 except, QWidget *parent) : LookupDialog(QSize(560, 320), parent)
{
    setWindowTitle(QStringLiteral("取单 上下键选择 回车键确认"));
    runQuery(RetailService::holdsStatement(), RetailService::holdsValues(except));
}

void TfrmRetailHolds::myLoad()
{
    // With no current row, m_chosen stays 0 but the dialog still accepts, so callers can only tell
    // "none" by chosen() being 0.
    const int r = DBGrid1->currentRowIndex();
    if (r >= 0)
        m_chosen = DBGrid1->result()->value(r, QStringLiteral("ID")).toLongLong();
    accept();
}

void TfrmRetailHolds::layoutColumns()
{
    DBGrid1->setColumnWidthOf(QStringLiteral("挂单时间"), 150);
    DBGrid1->setColumnWidthOf(QStringLiteral("会员"), 120);
    DBGrid1->setColumnHiddenOf(QStringLiteral("ID"));
}
