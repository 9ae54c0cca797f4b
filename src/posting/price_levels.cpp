/*
 * Maps a level name to the price column that holds it, then reads level prices from the goods and
 * unit price tables. column() is the one switch between them. The sales price, or any other name,
 * maps to no column. levelOf then returns empty, and basePrice and unitPrice refuse the level.
 * unitPrice tries the unit's own level price first, then falls back to basePrice times the factor,
 * rounded to money.
 */
#include "posting/price_levels.h"
#include "storage/sql.h"

#include <QSqlQuery>

namespace PriceLevels {

namespace {

// The price column of a level; empty for the sales price.
QString column(const QString &level)
{
    if (level == wholesale())
        return QStringLiteral("thePF");
    if (level == member())
        return QStringLiteral("theHY");
    return {};
}

} // namespace

QString retail() { return QStringLiteral("零售价"); }
QString wholesale() { return QStringLiteral("批发价"); }
QString member() { return QStringLiteral("会员价"); }

QStringList all() { return {retail(), wholesale(), member()}; }

QString levelOf(qint64 unitId)
{
    if (unitId <= 0)
        return {};
    const QString level = Sql::scalar(QStringLiteral("SELECT theLevel FROM SMember WHERE UID = ?"), {unitId}).toString();
    return column(level).isEmpty() ? QString() : level;
}

bool basePrice(qint64 goodsId, const QString &level, double *price)
{
    const QString c = column(level);
    if (c.isEmpty())
        return false;
    // The column name can only be thePF or theHY, as returned by column(); the goods id is bound
    // as a parameter.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT %1 FROM SShopPrice WHERE SID = ?").arg(c), {goodsId});
    if (!q.next() || q.value(0).isNull())
        return false;
    *price = q.value(0).toDouble();
    return true;
}

bool unitPrice(qint64 goodsId, const QString &unitName, double factor, const QString &level, double *price)
{
    const QString c = column(level);
    if (c.isEmpty())
        return false;
    // A factor of exactly 1 skips the unit lookup and uses the base price. If several rows share
    // the name, the one with the lowest theBH is taken.
    if (factor != 1) {
        QSqlQuery own = Sql::exec(QStringLiteral("SELECT %1 FROM SShopUnit WHERE SID = ? AND theBH > 0 AND theName = ?"
                                                 " ORDER BY theBH").arg(c) + Sql::limit1(),
                                  {goodsId, unitName});
        if (own.next() && !own.value(0).isNull()) {
            *price = own.value(0).toDouble();
            return true;
        }
    }
    double base = 0;
    if (!basePrice(goodsId, level, &base))
        return false;
    *price = Sql::money(base * factor);
    return true;
}

} // namespace PriceLevels
