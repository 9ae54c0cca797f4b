/*
 * Runs the layout statements and returns their rows as column-name maps, and builds the statement
 * texts themselves. The header and line builders splice table names and column expressions into
 * SQL text, while the bill number stays a bound "?" parameter. keyedLine and remarkWithBatch
 * supply shared column expressions, so goods lines and sales lines present the unit, quantity,
 * price and remark the same way.
 */
#include "posting/print/print_data.h"
#include "storage/sql.h"

#include <QSqlRecord>

namespace PrintData {

namespace {
Record toRecord(const QSqlQuery &q)
{
    Record r;
    const QSqlRecord rec = q.record();
    // Each column is stored under the name Sql::fieldName gives it. A later column with the same
    // name replaces an earlier one in the map, which is why the headers alias columns such as
    // UJH.theYF and SUnits.theYF to distinct names.
    for (int i = 0; i < rec.count(); ++i)
        r.insert(Sql::fieldName(q, i), q.value(i));
    return r;
}
} // namespace

Record one(const QString &statement, const QVariantList &values)
{
    QSqlQuery q = Sql::exec(statement, values);
    // Only the first row is read; with no rows the result is empty, so value() on it returns
    // invalid variants.
    return q.next() ? toRecord(q) : Record();
}

QList<Record> all(const QString &statement, const QVariantList &values)
{
    QSqlQuery q = Sql::exec(statement, values);
    QList<Record> out;
    while (q.next())
        out.append(toRecord(q));
    return out;
}

Record unit()
{
    return one(QStringLiteral("select * from SDept"));
}

QString billTitle(int id)
{
    // An unknown id yields an empty record, whose missing theName converts to an empty string.
    return one(QStringLiteral("select * from SDJ WHERE (ID = ?)"), {id}).value(QStringLiteral("theName")).toString();
}

QString headerCG(bool withBalance)
{
    // The inner join drops a bill whose unit row is gone, and the caller then gets an empty
    // header.
    return QStringLiteral(
               "select myDate,theNum,theName,thePro,thePho,theAdd,theHJ,theSJ,UJH.theYF as theYF,"
               "WName,UName,IName,UJH.Remark as Remark,theYC,theCount,theDX,AName,MName")
           + (withBalance ? QStringLiteral(",SUnits.theYF as UYF") : QString())
           + QStringLiteral(" from UJH INNER JOIN SUnits ON UJH.UID=SUnits.ID Where theNum=?");
}

QString headerXS(bool withBalance)
{
    return QStringLiteral(
               "select myDate,theNum,theName,thePro,thePho,theAdd,theHJ,theSJ,UXS.theYS as theYS,"
               "WName,UName,IName,UXS.Remark as Remark,theYC,AName,theDX,MName,theCount")
           + (withBalance ? QStringLiteral(",SUnits.theYS as UYS") : QString())
           + QStringLiteral(" from UXS INNER JOIN SUnits ON UXS.UID=SUnits.ID Where theNum=?");
}

QString headerXS1()
{
    // theYS is read as well: the batch layout prints the amount still receivable.
    return QStringLiteral(
        "select myDate,theNum,theName,thePro,thePho,theAdd,theHJ,theSJ,UXS.theYS as theYS,"
        "WName,AName,UName,IName,UXS.Remark as Remark,theDX,theCount "
        "from UXS INNER JOIN SUnits ON UXS.UID=SUnits.ID Where (UXS.theDel='否') AND (theNum=?)");
}

QString headerReturn(const QString &table)
{
    // The bill row, plus the unit's contact, phone and address for the header fields.
    return QStringLiteral("select %1.*,SUnits.thePro as thePro,SUnits.thePho as thePho,"
                          "SUnits.theAdd as theAdd from %1 LEFT JOIN SUnits ON %1.UID=SUnits.ID "
                          "Where %1.theNum=?")
        .arg(table);
}

QString headerPlain(const QString &table)
{
    // The table name is spliced into the text, while the bill number stays bound.
    return QStringLiteral("select * from %1 Where theNum=?").arg(table);
}

namespace {
// A line as keyed (unit, quantity, price), its quantity in the base unit as theBaseCount.
// Lines written before units existed have theRate 0: the base unit.
QString keyedLine(const QString &table, const QString &priceFactor = {})
{
    // Example: theRate 12, theUName "箱", theUCount 2, theUPrice 60 and theCount 24 print as 2 箱 at
    // 60, with theBaseCount 24. When theRate is 0 the columns fall back to SShop.theUnit, theCount
    // and thePrice. A positive rate with an empty unit name keeps the keyed count and price but
    // shows the base unit name. priceFactor is appended after the price CASE.
    return QStringLiteral("CASE WHEN %1.theRate > 0 AND %1.theUName <> '' THEN %1.theUName ELSE SShop.theUnit END as theUnit,"
                          "CASE WHEN %1.theRate > 0 THEN %1.theUCount ELSE %1.theCount END as theCount,"
                          "CASE WHEN %1.theRate > 0 THEN %1.theUPrice ELSE %1.thePrice END%2 as thePrice,"
                          "%1.theCount as theBaseCount")
        .arg(table, priceFactor);
}

// The remark of a line, with the batch and its expiry after it on lines of goods kept by
// batch (lines of other goods, and lines written before batches, have neither).
QString remarkWithBatch(const QString &table)
{
    // Example: Remark "x", thePH "A1" and an empty expiry give "x 批号 A1". With an empty remark,
    // trim removes the leading space. A null thePH fails the `<> ''` test and adds nothing.
    return QStringLiteral("CASE WHEN coalesce(%1.thePH, '') = '' AND coalesce(%1.theExpire, '') = '' THEN %1.Remark"
                          " ELSE trim(coalesce(%1.Remark, '')"
                          " || CASE WHEN %1.thePH <> '' THEN ' 批号 ' || %1.thePH ELSE '' END"
                          " || CASE WHEN %1.theExpire <> '' THEN ' 有效期至 ' || %1.theExpire ELSE '' END) END as Remark")
        .arg(table);
}
} // namespace

QString goodsLines(const QString &table)
{
    // Only SShop.theNum is selected, so theNum in these rows is the goods code, not the bill
    // number. Lines whose goods row is missing are dropped by the inner join.
    return QStringLiteral("select theName,theStand,%2,theSum,theBH,"
                          "%3,SShop.theNum as theNum from %1 "
                          "INNER JOIN SShop ON %1.SID = SShop.ID Where %1.theNum=? order by theBH")
        .arg(table, keyedLine(table), remarkWithBatch(table));
}

QString salesLines(bool customFields)
{
    // The factor makes thePrice the discounted price: 60 with theZK 90 prints 54. theZK itself is
    // returned as well.
    return QStringLiteral("select theName,theStand,%1,theSum,theBH,"
                          "%2,SShop.theNum as theNum,UXS_List.theZK as theZK")
               .arg(keyedLine(QStringLiteral("UXS_List"), QStringLiteral("*UXS_List.theZK/100")),
                    remarkWithBatch(QStringLiteral("UXS_List")))
           + (customFields ? QStringLiteral(",theCS1,theCS2,theCS3") : QString())
           + QStringLiteral(" from UXS_List INNER JOIN SShop ON UXS_List.SID = SShop.ID "
                            "Where UXS_List.theNum=? order by theBH");
}

QString settlementRows(const QString &table)
{
    // Rows come back in ID order.
    return QStringLiteral("SELECT * FROM %1 Where theNum=? order by ID").arg(table);
}

} // namespace PrintData
