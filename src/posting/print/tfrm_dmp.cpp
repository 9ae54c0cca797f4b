/*
 * Each routine hands PrintRun a builder that lays out one bill-related report from the bill number
 * and the current time, and asks for a preview. PrintRun's boolean result is passed straight back
 * to the caller.
 */
#include "posting/print/tfrm_dmp.h"
#include "posting/print/bill_layouts.h"
#include "posting/print/print_run.h"

#include <QDateTime>

bool TfrmDMP::PrintOut_XS(const QString &billNum, QWidget *parent)
{
    // The time is read inside the builder, so the report is stamped at the moment PrintRun builds
    // it.
    return PrintRun::run([&] { return BillLayouts::salesIssueCustom(billNum, QDateTime::currentDateTime()); },
                         PrintRun::Output::Preview, parent);
}

bool TfrmDMP::XSSK(const QString &billNum, QWidget *parent)
{
    return PrintRun::run([&] { return BillLayouts::salesSettlements(billNum, QDateTime::currentDateTime()); },
                         PrintRun::Output::Preview, parent);
}

bool TfrmDMP::CGFK(const QString &billNum, QWidget *parent)
{
    return PrintRun::run([&] { return BillLayouts::purchaseSettlements(billNum, QDateTime::currentDateTime()); },
                         PrintRun::Output::Preview, parent);
}
