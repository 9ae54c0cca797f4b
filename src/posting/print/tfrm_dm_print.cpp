/*
 * Gives the print entry points for each bill type, turning a bill number into a layout or into
 * receipt text and sending it on. Most go through previewBill, which hands PrintRun::run a builder
 * that calls the given BillLayouts function with the current time and shows a preview.
 * PrintOut_XS1 sends the batch sales layout to the printer instead, PrintTM previews labels, and
 * myPos_XS builds receipt text and prints it on the current target.
 */
#include "posting/print/tfrm_dm_print.h"
#include "posting/print/bill_layouts.h"
#include "posting/print/print_data.h"
#include "posting/print/print_run.h"
#include "posting/print/receipt_text.h"
#include "posting/print/report_engine.h"
#include "storage/db_error.h"
#include "ui/message_layer.h"

#include <QDateTime>

namespace {
using Build = ReportLayout (*)(const QString &, const QDateTime &);

// The builder is a lambda, so the layout is built, and the clock read, only when PrintRun::run
// calls it.
bool previewBill(Build build, const QString &billNum, QWidget *parent)
{
    return PrintRun::run([&] { return build(billNum, QDateTime::currentDateTime()); },
                         PrintRun::Output::Preview, parent);
}
} // namespace

QVariantMap TfrmDMPrint::PrintUnit()
{
    return PrintData::unit();
}

QString TfrmDMPrint::PrintDJ(int id)
{
    return PrintData::billTitle(id);
}

bool TfrmDMPrint::PrintIn_CG(const QString &b, QWidget *p) { return previewBill(BillLayouts::purchaseReceipt, b, p); }
bool TfrmDMPrint::PrintIn_CT(const QString &b, QWidget *p) { return previewBill(BillLayouts::purchaseReturn, b, p); }
bool TfrmDMPrint::PrintIn_FK(const QString &b, QWidget *p) { return previewBill(BillLayouts::payment, b, p); }
bool TfrmDMPrint::PrintOut_XS(const QString &b, QWidget *p) { return previewBill(BillLayouts::salesIssue, b, p); }
bool TfrmDMPrint::PrintOut_XT(const QString &b, QWidget *p) { return previewBill(BillLayouts::salesReturn, b, p); }
bool TfrmDMPrint::PrintOut_SK(const QString &b, QWidget *p) { return previewBill(BillLayouts::receipt, b, p); }
bool TfrmDMPrint::PrintBS(const QString &b, QWidget *p) { return previewBill(BillLayouts::loss, b, p); }
bool TfrmDMPrint::PrintBY(const QString &b, QWidget *p) { return previewBill(BillLayouts::surplus, b, p); }
bool TfrmDMPrint::PrintDB(const QString &b, QWidget *p) { return previewBill(BillLayouts::transfer, b, p); }
bool TfrmDMPrint::PrintCZ(const QString &b, QWidget *p) { return previewBill(BillLayouts::assembly, b, p); }

bool TfrmDMPrint::PrintOut_XS1(const QString &billNum, QWidget *parent)
{
    // Output::Printer rather than Preview: this layout goes straight to the printer.
    return PrintRun::run([&] { return BillLayouts::salesIssueBatch(billNum, QDateTime::currentDateTime()); },
                         PrintRun::Output::Printer, parent);
}

bool TfrmDMPrint::PrintTM(const QString &condition, const QVariantList &values, QWidget *parent, bool perUnit)
{
    // condition and values select what BillLayouts::labels prints; perUnit is passed through
    // unchanged.
    return PrintRun::run([&] { return BillLayouts::labels(condition, values, perUnit); },
                         PrintRun::Output::Preview, parent);
}

bool TfrmDMPrint::myPos_XS(const QString &billNum, QWidget *parent)
{
    QStringList lines;
    // A DbError from a failed statement is shown as an error, and then nothing is printed.
    try {
        lines = ReceiptText::build(billNum, QDateTime::currentDateTime());
    } catch (const DbError &e) {
        Msg::error(parent, e.text());
        return false;
    }
    // Goes through ReportEngine, so an installed target is used here too, with the receipt font.
    return ReportEngine::printText(lines, parent);
}
