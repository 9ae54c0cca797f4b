/*
 * Builds a layout through the given callback and hands it to ReportEngine for preview or printing,
 * in that order. The layout must be built completely before anything is shown.
 */
#include "posting/print/print_run.h"
#include "posting/print/report_engine.h"
#include "storage/db_error.h"
#include "ui/message_layer.h"

namespace PrintRun {

bool run(const std::function<ReportLayout()> &build, Output output, QWidget *parent)
{
    ReportLayout layout;
    try {
        layout = build();
    } catch (const DbError &e) {
        Msg::error(parent, e.text());
        return false;
    }
    // Output::Printer, the only other value, goes to print.
    return output == Output::Preview ? ReportEngine::preview(layout, parent)
                                     : ReportEngine::print(layout, parent);
}

} // namespace PrintRun
