#pragma once
// The data sets the print layouts read: each statement with the bill number bound as a
// parameter, and the rows as maps from column name to value.
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace PrintData {

using Record = QVariantMap;

// First row of the statement, or an empty record when there is none.
Record one(const QString &statement, const QVariantList &values = {});
// Every row of the statement.
QList<Record> all(const QString &statement, const QVariantList &values = {});

// The shop row (SDept): its name heads every title, its five footer lines close the bills.
Record unit();
// Title of a bill type (SDJ row id), e.g. 1 -> "采购入库单".
QString billTitle(int id);

// Statements of the layouts. "?" is the bill number.
QString headerCG(bool withBalance);        // purchase receipt header, UYF when withBalance
QString headerXS(bool withBalance);        // sales issue header, UYS when withBalance
QString headerXS1();                       // batch sales header: live bills only
QString headerReturn(const QString &table);  // return bills: the bill row and its unit's contact
QString headerPlain(const QString &table); // "select * from <table> Where theNum=?"
QString goodsLines(const QString &table);  // goods lines, undiscounted price
QString salesLines(bool customFields);     // sales lines with the discounted price
QString settlementRows(const QString &table);

} // namespace PrintData
