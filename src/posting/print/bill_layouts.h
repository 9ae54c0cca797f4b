#pragma once
// The built-in layouts of the bills, labels and settlement lists, filled from their data
// sets. Each function reads the database and returns a ready layout; it throws DbError
// when a statement fails. A bill number that does not exist gives the frame with empty
// fields. `printed` is the print date and time shown on the bill.
#include <QDateTime>
#include <QString>
#include <QVariantList>

#include "posting/print/report_layout.h"

namespace BillLayouts {

ReportLayout purchaseReceipt(const QString &billNum, const QDateTime &printed);   // cg
ReportLayout purchaseReturn(const QString &billNum, const QDateTime &printed);    // ct
ReportLayout payment(const QString &billNum, const QDateTime &printed);           // fk
ReportLayout salesIssue(const QString &billNum, const QDateTime &printed);        // xs
ReportLayout salesIssueBatch(const QString &billNum, const QDateTime &printed);   // xs1
ReportLayout salesIssueCustom(const QString &billNum, const QDateTime &printed);  // xsp
ReportLayout salesReturn(const QString &billNum, const QDateTime &printed);       // xt
ReportLayout receipt(const QString &billNum, const QDateTime &printed);           // sk
ReportLayout loss(const QString &billNum, const QDateTime &printed);              // bs
ReportLayout surplus(const QString &billNum, const QDateTime &printed);           // by
ReportLayout transfer(const QString &billNum, const QDateTime &printed);          // db
ReportLayout assembly(const QString &billNum, const QDateTime &printed);          // cz
ReportLayout salesSettlements(const QString &billNum, const QDateTime &printed);  // xssk
ReportLayout purchaseSettlements(const QString &billNum, const QDateTime &printed); // cgfk
// Barcode labels of the live goods matching the extra condition (an SQL fragment such as
// " AND (ID = ?)" with its values), one label per goods item with its code in Code 39.
// perUnit: one label per unit instead, with that unit's name, sales price and barcode in
// the symbology the barcode calls for; the base unit without a barcode of its own keeps
// the goods code, a larger unit without one gets no label.
ReportLayout labels(const QString &condition, const QVariantList &values, bool perUnit = false);

} // namespace BillLayouts
