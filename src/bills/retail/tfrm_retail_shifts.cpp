#include "bills/retail/tfrm_retail_shifts.h"
#include "bills/retail/retail_shift_service.h"
#include "posting/print/report_engine.h"
#include "storage/db_error.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/result_model.h"

TfrmRetailShifts::TfrmRetailShifts(QWidget *parent) : LookupDialog(QSize(900, 360), parent)
{
    setWindowTitle(QStringLiteral("交班记录 上下键选择 回车键打印"));
    runQuery(RetailShiftService::listStatement(), {});
}

void TfrmRetailShifts::myLoad()
{
    const int r = DBGrid1->currentRowIndex();
    if (r < 0)
        return;
    try {
        const qint64 id = DBGrid1->result()->value(r, QStringLiteral("ID")).toLongLong();
        ReportEngine::printText(RetailShiftService::report(RetailShiftService::kept(id)), this);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}

void TfrmRetailShifts::layoutColumns()
{
    DBGrid1->setColumnWidthOf(QStringLiteral("开始时间"), 140);
    DBGrid1->setColumnWidthOf(QStringLiteral("交班时间"), 140);
    DBGrid1->setColumnHiddenOf(QStringLiteral("ID"));
}
