#include "posting/bill_numbering.h"
#include "storage/db_error.h"
#include "storage/dialect.h"
#include "storage/globals.h"
#include "storage/sql.h"

#include <QDate>
#include <QStringList>

namespace {
// Table names cannot be bound, so only the bill tables are accepted.
const QStringList &billTables()
{
    static const QStringList t = {"UJH", "UCG_O", "UXS", "UXS_O", "UDB",
                                  "UBS", "UBY", "UCZ", "UFK", "USK", "UPD"};
    return t;
}

// The next number counts the rows of the working date, so the counter stays locked
// until the caller's transaction has written its row: another workstation saving at the
// same moment counts that row too and never draws the same number.
qint64 rowsOnWorkDate(const QString &table)
{
    Dialect::lockCounter(table);
    return Sql::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE theDate = ?").arg(table),
                       {myWorkDate}).toLongLong();
}
} // namespace

QString BillNumbering::sequenceText(qint64 n)
{
    return QString::number(n).rightJustified(4, QLatin1Char('0'));
}

QString BillNumbering::workDateCode()
{
    const QDate d = QDate::fromString(myWorkDate, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw DbError(QStringLiteral("营业日期“%1”无效，无法生成编号。").arg(myWorkDate));
    return d.toString(QStringLiteral("yyMMdd"));
}

QString BillNumbering::NewDJNum(const QString &table, const QString &prefix, const QString &separator)
{
    const int i = billTables().indexOf(table, 0);
    if (i < 0)
        throw DbError(QStringLiteral("“%1”不是单据表，无法生成单号。").arg(table));
    const QString code = workDateCode();
    return prefix + code + separator + sequenceText(rowsOnWorkDate(billTables().at(i)) + 1);
}

QString BillNumbering::NewSPNum()
{
    const QString code = workDateCode();
    return code + sequenceText(rowsOnWorkDate(QStringLiteral("SShop")) + 1);
}

QString BillNumbering::FreeSPNum()
{
    const QString code = workDateCode();
    return code + sequenceText(freeSPSequence(rowsOnWorkDate(QStringLiteral("SShop")) + 1));
}

qint64 BillNumbering::freeSPSequence(qint64 from)
{
    const QString code = workDateCode();
    while (Sql::exists(QStringLiteral("SELECT ID FROM SShop WHERE theNum = ?"), {code + sequenceText(from)}))
        ++from;
    return from;
}
