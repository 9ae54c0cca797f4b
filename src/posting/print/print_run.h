#pragma once
// Runs one print routine: builds its layout and delivers it, telling the user about a
// database error instead of letting it escape.
#include <functional>

#include "posting/print/report_layout.h"

class QWidget;

namespace PrintRun {

enum class Output { Preview, Printer };

bool run(const std::function<ReportLayout()> &build, Output output, QWidget *parent);

} // namespace PrintRun
