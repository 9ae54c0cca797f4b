#pragma once
// Number and date texts of printed output. A null or empty value prints as empty text,
// so the fields of a bill that does not exist stay blank instead of showing 0.00.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "posting/print/report_layout.h"

namespace PrintFormat {

// Two decimals with thousands separators, e.g. "1,234.50", "-8.00".
QString money(double value);
QString money(const QVariant &value);
// Two decimals without separators, e.g. "1234.50".
QString fixed2(const QVariant &value);
// General number form, as windows show numbers: "7.5", "30".
QString general(const QVariant &value);
// A value formatted as a column says.
QString format(const QVariant &value, ReportFormat f);
// Print date and time, "yyyy-MM-dd hh:mm:ss".
QString stamp(const QDateTime &when);

} // namespace PrintFormat
