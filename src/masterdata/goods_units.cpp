/*
 * Keeps a goods item's units in SShopUnit. The row with theBH 0 holds the base unit's barcode, and
 * rows numbered 1 upward hold the extra units, each with its rate to the base unit and optional
 * own prices (NULL means not set). check validates the typed units and every barcode against other
 * live goods. write then replaces all of the item's rows; it parses again and ignores failures, so
 * check has to pass first, in the same transaction. of, inputsOf, findBarcode and allWithMoreUnits
 * read the rows back into lists. quantityText and listText turn those lists into text.
 */
#include "masterdata/goods_units.h"
#include "masterdata/field_text.h"
#include "posting/barcode_shape.h"
#include "posting/num_text.h"
#include "storage/dialect.h"
#include "storage/sql.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

// Who holds a barcode besides `goodsId`: "<code> <name>", empty when nobody.
QString holderOf(const QString &barcode, qint64 goodsId)
{
    // Another live item's unit barcode is looked up first, then another live item's goods code. A
    // barcode equal to someone's code therefore counts as taken, while deleted goods block
    // nothing.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT S.theNum, S.theName FROM SShopUnit U INNER JOIN SShop S ON U.SID = S.ID "
                                           "WHERE U.theCode = ? AND U.SID <> ? AND S.theDel = '否'")
                                + Sql::limit1(),
                            {barcode, goodsId});
    if (!q.next()) {
        q = Sql::exec(QStringLiteral("SELECT theNum, theName FROM SShop WHERE theNum = ? AND ID <> ? AND theDel = '否'")
                          + Sql::limit1(),
                      {barcode, goodsId});
        if (!q.next())
            return {};
    }
    return q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
}

// The own* flags record whether a price was typed; an untyped price stays 0.
struct Parsed
{
    QString name, barcode;
    double factor = 1;
    bool ownPurchase = false, ownSales = false, ownWholesale = false, ownMember = false;
    double purchase = 0, sales = 0, wholesale = 0, member = 0;
};

SaveResult parse(const GoodsUnitInputs &units, QList<Parsed> *out)
{
    const QString field = QStringLiteral("units");
    for (const GoodsUnitInput &u : units) {
        Parsed p;
        // Unit names are cut to 10 units, the same length as the base unit.
        p.name = FieldText::cut(u.name.trimmed(), 10);
        p.barcode = FieldText::cut(u.barcode.trimmed(), GoodsUnits::BarcodeMax);
        if (p.name.isEmpty())
            return SaveResult::refused(FieldText::emptyMessage(QStringLiteral("单位名称")), field);
        const QString unitCaption = QStringLiteral("单位 %1 的").arg(p.name);
        // Blank is tested separately, because FieldText::number would read it as 0 and give the
        // range message instead.
        if (u.factor.trimmed().isEmpty())
            return SaveResult::refused(FieldText::emptyMessage(unitCaption + QStringLiteral(" 换算数量")), field);
        QString m = FieldText::number(u.factor, FieldText::Decimal, unitCaption + QStringLiteral(" 换算数量"), &p.factor);
        if (!m.isEmpty())
            return SaveResult::refused(m, field);
        // A rate of 0 or below, or exactly 1, is refused. "0.5" passes, and is treated as a
        // smaller unit that quantityText skips.
        if (!(p.factor > 0) || p.factor == 1)
            return SaveResult::refused(
                QStringLiteral("%1 换算数量 必须大于0且不等于1，请重新录入！").arg(unitCaption), field);
        p.ownPurchase = !u.purchase.trimmed().isEmpty();
        p.ownSales = !u.sales.trimmed().isEmpty();
        // The four prices are chained: the first one that is not a number is reported, and empty
        // prices pass.
        m = FieldText::number(u.purchase, FieldText::Decimal, unitCaption + QStringLiteral(" 采购单价"), &p.purchase);
        if (m.isEmpty())
            m = FieldText::number(u.sales, FieldText::Decimal, unitCaption + QStringLiteral(" 销售单价"), &p.sales);
        p.ownWholesale = !u.wholesale.trimmed().isEmpty();
        p.ownMember = !u.member.trimmed().isEmpty();
        if (m.isEmpty())
            m = FieldText::number(u.wholesale, FieldText::Decimal, unitCaption + QStringLiteral(" 批发价"), &p.wholesale);
        if (m.isEmpty())
            m = FieldText::number(u.member, FieldText::Decimal, unitCaption + QStringLiteral(" 会员价"), &p.member);
        if (!m.isEmpty())
            return SaveResult::refused(m, field);
        out->append(p);
    }
    return SaveResult::done();
}

} // namespace

namespace GoodsUnits {

QString barcodeFault(const QString &barcode)
{
    // Only printable ASCII from '!' to '~' is allowed, so spaces and Chinese text are refused.
    for (QChar c : barcode)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return QStringLiteral("条码 %1 只能由字母、数字和符号组成，请重新录入！").arg(barcode);
    // Only barcodes BarcodeShape recognises as a retail shape get their last digit checked; any
    // other printable text is accepted. check calls this only with non-empty barcodes.
    const QString shape = BarcodeShape::retailName(barcode);
    if (shape.isEmpty())
        return {};
    const int want = BarcodeShape::checkDigit(barcode);
    if (want == barcode.back().digitValue())
        return {};
    return QStringLiteral("条码 %1 的校验位不对：%2 条码的最后一位应为 %3，请重新录入！").arg(barcode, shape).arg(want);
}

SaveResult check(qint64 goodsId, const QString &baseUnit, const QString &baseBarcodeText, const GoodsUnitInputs &units)
{
    const QString field = QStringLiteral("units");
    if (units.size() > MaxUnits)
        return SaveResult::refused(QStringLiteral("一个商品除基本单位外最多有 %1 个单位！").arg(MaxUnits), field);
    QList<Parsed> parsed;
    const SaveResult r = parse(units, &parsed);
    if (!r.ok)
        return r;
    // Names are compared ignoring case, with the base unit included, so "Box" next to a base unit
    // "box" is refused.
    QHash<QString, QString> names = {{baseUnit.toLower(), baseUnit}};
    QList<double> factors;
    QStringList barcodes;
    const QString base = FieldText::cut(baseBarcodeText.trimmed(), BarcodeMax);
    if (!base.isEmpty())
        barcodes.append(base);
    for (const Parsed &p : parsed) {
        if (names.contains(p.name.toLower()))
            return SaveResult::refused(QStringLiteral("单位名称 %1 重复，请重新录入！").arg(p.name), field);
        names.insert(p.name.toLower(), p.name);
        // Rates are compared exactly, so 24 and 24.0 clash, but 24 and 24.0001 do not.
        if (factors.contains(p.factor))
            return SaveResult::refused(
                QStringLiteral("单位 %1 的换算数量 %2 与另一个单位相同，请重新录入！").arg(p.name, numText(p.factor)), field);
        factors.append(p.factor);
        if (!p.barcode.isEmpty()) {
            if (barcodes.contains(p.barcode))
                return SaveResult::refused(QStringLiteral("条码 %1 重复，请重新录入！").arg(p.barcode), field);
            barcodes.append(p.barcode);
        }
    }
    for (const QString &b : barcodes) {
        // A fault in the base barcode names field theCode; faults in unit barcodes name "units".
        const QString f = b == base ? QStringLiteral("theCode") : field;
        QString m = barcodeFault(b);
        if (!m.isEmpty())
            return SaveResult::refused(m, f);
        const QString holder = holderOf(b, goodsId);
        if (!holder.isEmpty())
            return SaveResult::refused(QStringLiteral("条码 %1 已被商品 %2 使用，请重新录入！").arg(b, holder), f);
    }
    return SaveResult::done();
}

void write(qint64 goodsId, const QString &baseUnit, const QString &baseBarcodeText, const GoodsUnitInputs &units)
{
    QList<Parsed> parsed;
    parse(units, &parsed);
    // All rows are deleted first. The base row is written only when a base barcode exists, with
    // rate 1 and no prices.
    Sql::exec(QStringLiteral("DELETE FROM SShopUnit WHERE SID = ?"), {goodsId});
    const QString base = FieldText::cut(baseBarcodeText.trimmed(), BarcodeMax);
    if (!base.isEmpty())
        Sql::exec(QStringLiteral("INSERT INTO SShopUnit (SID, theBH, theName, theRate, theCode, theJH, theXS) "
                                 "VALUES (?, 0, ?, 1, ?, NULL, NULL)"),
                  {goodsId, FieldText::text(baseUnit), base});
    // Extra units are renumbered 1, 2, ... in input order each time they are written.
    int bh = 0;
    for (const Parsed &p : parsed) {
        const QVariant none(QMetaType::fromType<double>());
        const auto own = [&none](bool set, double v) { return set ? QVariant(v) : none; };
        Sql::exec(QStringLiteral("INSERT INTO SShopUnit (SID, theBH, theName, theRate, theCode, theJH, theXS, thePF, theHY) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {goodsId, ++bh, p.name, p.factor, FieldText::text(p.barcode), own(p.ownPurchase, p.purchase),
                   own(p.ownSales, p.sales), own(p.ownWholesale, p.wholesale), own(p.ownMember, p.member)});
    }
}

GoodsUnitList of(qint64 goodsId)
{
    GoodsUnitList out;
    // The first entry is always the base unit, named from SShop, even when the item has no unit
    // rows; the theBH 0 row only adds its barcode. Wholesale and member prices are not read.
    QSqlQuery s = Sql::exec(QStringLiteral("SELECT theUnit FROM SShop WHERE ID = ?"), {goodsId});
    GoodsUnit base;
    if (s.next())
        base.name = s.value(0).toString();
    out.append(base);
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT theBH, theName, theRate, theCode, theJH, theXS FROM SShopUnit "
                                           "WHERE SID = ? ORDER BY theBH"),
                            {goodsId});
    while (q.next()) {
        if (q.value(0).toInt() == 0) {
            out.first().barcode = q.value(3).toString();
            continue;
        }
        GoodsUnit u;
        u.name = q.value(1).toString();
        u.factor = q.value(2).toDouble();
        u.barcode = q.value(3).toString();
        u.ownPurchase = !q.value(4).isNull();
        u.purchase = q.value(4).toDouble();
        u.ownSales = !q.value(5).isNull();
        u.sales = q.value(5).toDouble();
        out.append(u);
    }
    return out;
}

GoodsUnitInputs inputsOf(qint64 goodsId)
{
    GoodsUnitInputs out;
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT theName, theRate, theCode, theJH, theXS, thePF, theHY FROM SShopUnit "
                                           "WHERE SID = ? AND theBH > 0 ORDER BY theBH"),
                            {goodsId});
    // A NULL price comes back as empty text, so a round trip through the dialog keeps "not set".
    const auto own = [&q](int column) { return q.value(column).isNull() ? QString() : numText(q.value(column).toDouble()); };
    while (q.next())
        out.append({q.value(0).toString(), numText(q.value(1).toDouble()), q.value(2).toString(), own(3), own(4), own(5),
                    own(6)});
    return out;
}

QString baseBarcode(qint64 goodsId)
{
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT theCode FROM SShopUnit WHERE SID = ? AND theBH = 0"), {goodsId});
    return q.next() ? q.value(0).toString() : QString();
}

BarcodeHit findBarcode(const QString &barcode)
{
    BarcodeHit hit;
    // An empty barcode finds nothing. Only live, enabled goods are searched, and when several rows
    // share the code, the lowest U.ID wins.
    if (barcode.isEmpty())
        return hit;
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT U.SID, U.theBH, U.theName, U.theRate, U.theCode, U.theJH, U.theXS,"
                                           " S.theNum, S.theName, S.theStand, S.Remark, S.theUnit, S.theZK, S.theJH,"
                                           " S.theXS FROM SShopUnit U INNER JOIN SShop S ON U.SID = S.ID"
                                           " WHERE U.theCode = ? AND S.theDel = '否' AND S.theState = '启用' ORDER BY U.ID")
                                + Sql::limit1(),
                            {barcode});
    if (!q.next())
        return hit;
    hit.goodsId = q.value(0).toLongLong();
    hit.code = q.value(7).toString();
    hit.name = q.value(8).toString();
    hit.spec = q.value(9).toString();
    hit.remark = q.value(10).toString();
    hit.baseUnit = q.value(11).toString();
    hit.discount = q.value(12).isNull() ? QString() : numText(q.value(12).toDouble());
    hit.basePurchase = q.value(13).toDouble();
    hit.baseSales = q.value(14).toDouble();
    hit.unit.barcode = q.value(4).toString();
    // For a base-unit hit, the unit's factor and prices stay at GoodsUnit's defaults.
    if (q.value(1).toInt() == 0) {
        // The base unit's own barcode: the base unit at the base prices.
        hit.unit.name = hit.baseUnit;
        return hit;
    }
    hit.unit.name = q.value(2).toString();
    hit.unit.factor = q.value(3).toDouble();
    hit.unit.ownPurchase = !q.value(5).isNull();
    hit.unit.purchase = q.value(5).toDouble();
    hit.unit.ownSales = !q.value(6).isNull();
    hit.unit.sales = q.value(6).toDouble();
    return hit;
}

QString quantityText(double baseQuantity, const GoodsUnitList &units)
{
    if (units.isEmpty())
        return numText(baseQuantity);
    GoodsUnitList larger;
    // Only units with a rate above 1 are used, largest first; smaller units are skipped.
    for (int i = 1; i < units.size(); ++i)
        if (units.at(i).factor > 1)
            larger.append(units.at(i));
    std::sort(larger.begin(), larger.end(), [](const GoodsUnit &a, const GoodsUnit &b) { return a.factor > b.factor; });
    // Example with base 瓶, 箱=24 and 包=6: 53 gives 2箱 with 5 left, no 包, so "2箱5瓶"; -53 gives
    // "-2箱5瓶".
    double left = std::fabs(baseQuantity);
    QString text;
    for (const GoodsUnit &u : larger) {
        // A tiny tolerance, so that 48 bottles of 24 are 2 cartons despite binary fractions.
        const double n = std::floor(left / u.factor + 1e-9);
        if (n >= 1) {
            text += numText(n) + u.name;
            left = Sql::money(left - n * u.factor);
        }
    }
    // The base part is added when something is left or no larger unit fitted, so 0 shows as "0瓶".
    if (left != 0 || text.isEmpty())
        text += numText(Sql::money(left)) + units.first().name;
    return baseQuantity < 0 ? QLatin1Char('-') + text : text;
}

QHash<qint64, GoodsUnitList> allWithMoreUnits()
{
    QHash<qint64, GoodsUnitList> out;
    // Only live items with at least one extra unit appear. Barcodes and prices are not read.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT U.SID, U.theName, U.theRate, S.theUnit FROM SShopUnit U "
                                           "INNER JOIN SShop S ON U.SID = S.ID WHERE U.theBH > 0 AND S.theDel = '否' "
                                           "ORDER BY U.SID, U.theBH"));
    while (q.next()) {
        GoodsUnitList &units = out[q.value(0).toLongLong()];
        // A base entry from S.theUnit is put first the first time an item is met; ORDER BY keeps
        // the units in theBH order.
        if (units.isEmpty()) {
            GoodsUnit base;
            base.name = q.value(3).toString();
            units.append(base);
        }
        GoodsUnit u;
        u.name = q.value(1).toString();
        u.factor = q.value(2).toDouble();
        units.append(u);
    }
    return out;
}

QString listText(const GoodsUnitList &units)
{
    QStringList parts;
    // Example: "箱=24瓶；包=6瓶", with a unit's barcode after a space when it has one. The base barcode
    // is not listed.
    for (int i = 1; i < units.size(); ++i) {
        const GoodsUnit &u = units.at(i);
        QString p = QStringLiteral("%1=%2%3").arg(u.name, numText(u.factor), units.first().name);
        if (!u.barcode.isEmpty())
            p += QLatin1Char(' ') + u.barcode;
        parts.append(p);
    }
    return parts.join(QStringLiteral("；"));
}

QString listColumns()
{
    // Whole rates show without a fraction (24.0 gives "24"), while 2.5 stays "2.5".
    const QString rate = QStringLiteral("CASE WHEN U.theRate = CAST(U.theRate AS INTEGER) "
                                        "THEN CAST(CAST(U.theRate AS INTEGER) AS TEXT) ELSE CAST(U.theRate AS TEXT) END");
    return QStringLiteral("(SELECT U.theCode FROM SShopUnit U WHERE U.SID = SShop.ID AND U.theBH = 0) as 条码,"
                          "(SELECT %1 FROM SShopUnit U WHERE U.SID = SShop.ID AND U.theBH > 0) as 多单位")
        .arg(Dialect::groupConcat(QStringLiteral("CAST(U.theName || '=' || %1 || SShop.theUnit AS TEXT)").arg(rate),
                                  QStringLiteral("'；'")));
}

} // namespace GoodsUnits
