/*
 * Builds the parameterised SQL and the grid-cell maps behind the goods and trading-unit lookups,
 * choosing columns, search fields and prices by the opener's mode tag. goodsQuery and unitQuery
 * put together the statement text and push each bound value into LookupStatement::values in the
 * same order as its placeholders. goodsPickFrom turns a result row or a barcode hit into a
 * GoodsPick, and goodsLineCells spreads that pick over the grid columns. unitCells reprices a line
 * for another unit, reading the base prices from SShop when the caller has none. The small
 * predicates tell the opener which follow-up steps (remark, totals, contact, focus) a tag takes.
 */
#include "bills/entry/lookup_modes.h"
#include "masterdata/goods_service.h"
#include "posting/costing.h"
#include "posting/num_text.h"
#include "posting/price_levels.h"
#include "posting/tfrm_dm.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/like_pattern.h"

#include <QStringList>

namespace {

// isGoodsTag gates goodsLineCells and both unitCells overloads, so any tag outside this list gets
// an empty cell map.
const QStringList kGoodsTags = {"jh", "cgth", "xs", "xsth", "db", "bs", "by", "cz", "czrk"};
// fk and sk appear only in this list, never in the goods list, so they open a unit lookup but no
// goods lookup.
const QStringList kUnitTags = {"jh", "cgth", "xs", "xsth", "fk", "sk"};

// Only the two sales tags price goods at theXS; every other tag, including db, bs and cz, takes
// the purchase price theJH.
bool salesSide(const QString &tag)
{
    return tag == QLatin1String("xs") || tag == QLatin1String("xsth");
}

// The customer-facing tags are the two sales tags plus sk; this decides which unit type unitQuery
// excludes and which one singleUnitQuery selects.
bool customerSide(const QString &tag)
{
    return tag == QLatin1String("xs") || tag == QLatin1String("xsth") || tag == QLatin1String("sk");
}

// A column alias from a caption of the shop settings: a quoted identifier.
QString alias(const QString &caption)
{
    QString c = caption;
    // Doubling each double quote keeps the whole caption one identifier: a caption of Size"L"
    // becomes "Size""L""".
    c.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + c + QLatin1Char('"');
}

// The goods search: name, pinyin, code and, with `withSpec`, the model (规格型号).
QString goodsSearch(bool withSpec, QVariantList *values, const QString &text)
{
    QStringList cols = {"theName", "thePY", "theNum"};
    if (withSpec)
        cols.append(QStringLiteral("theStand"));
    QStringList parts;
    // One LIKE condition per column and one bound value per condition, pushed in the same order,
    // so placeholders and values stay aligned: four values with the spec column, three without it.
    for (const QString &c : cols) {
        parts.append(LikePattern::contains(c));
        values->append(LikePattern::value(text));
    }
    // The OR group gets its own parentheses so it is ANDed as a whole with the active and
    // not-deleted filter and with any exclusion appended later.
    return QStringLiteral(" AND ((") + parts.join(QStringLiteral(" OR ")) + QStringLiteral("))");
}

// This is the shared FROM and WHERE head of goodsQuery and goodsKeysQuery; the search and
// exclusion clauses follow it, joined with AND.
const QString kActiveGoods = QStringLiteral(" from SShop Where (theState = '启用') AND (theDel='否') ");

// Column of the line's unit rate (hidden) by tag.
int rateColumn(const QString &tag) { return tag == QLatin1String("xs") ? 12 : 10; }

// The shown price gets the caption that priceColumn returns, and the other price stays unaliased
// so goodsPickFrom can read it as theJH or theXS. For xs the select has 销售单价 and theJH; for jh it
// has 采购单价 and theXS.
QString goodsColumns(const QString &tag)
{
    const bool sales = salesSide(tag);
    return QStringLiteral("select theNum as 商品编码,theType as 商品分类,theName as 商品名称,theStand as 规格型号,"
                          "theCS1 AS %1,theCS2 AS %2,theCS3 AS %3,theUnit as 单位,%4,Remark as 备注,ID, theZK, %5, %6")
        .arg(alias(GoodsService::customCaption(1)), alias(GoodsService::customCaption(2)),
             alias(GoodsService::customCaption(3)),
             sales ? QStringLiteral("theXS as 销售单价") : QStringLiteral("theJH as 采购单价"),
             sales ? QStringLiteral("theJH") : QStringLiteral("theXS"), GoodsUnits::listColumns());
}

} // namespace

namespace LookupModes {

bool isGoodsTag(const QString &tag) { return kGoodsTags.contains(tag); }
bool isUnitTag(const QString &tag) { return kUnitTags.contains(tag); }

// This must agree with goodsColumns, which aliases the same price under this caption.
QString priceColumn(const QString &tag)
{
    return salesSide(tag) ? QStringLiteral("销售单价") : QStringLiteral("采购单价");
}

LookupStatement goodsQuery(const QString &tag, const QString &text, const QList<qint64> &excluded)
{
    LookupStatement s;
    // The purchase return's lookup leaves 规格型号 out.
    s.text = goodsColumns(tag) + kActiveGoods + goodsSearch(tag != QLatin1String("cgth"), &s.values, text);
    // Each ID gets its own placeholder, so an empty list would give an invalid IN (); the clause
    // is skipped instead. Three excluded goods give ID NOT IN (?,?,?), with their three values
    // appended after the search values.
    if (!excluded.isEmpty()) {
        QStringList marks;
        for (qint64 id : excluded) {
            marks.append(QStringLiteral("?"));
            s.values.append(id);
        }
        s.text += QStringLiteral(" AND (ID NOT IN (") + marks.join(QLatin1Char(',')) + QStringLiteral("))");
    }
    s.text += QStringLiteral(" order by theType,theName,theUnit");
    return s;
}

LookupStatement goodsKeysQuery(const QString &text)
{
    // Only ID is selected, with the same four search values as a goodsQuery that includes the
    // spec.
    LookupStatement s;
    // Every bill looks for the goods already on it by the same search, spec included.
    s.text = QStringLiteral("select ID") + kActiveGoods + goodsSearch(true, &s.values, text);
    return s;
}

// A missing key reads as an empty string, and a missing ID as 0. The tag must be the one the query
// was built with, because the price column names follow salesSide.
GoodsPick goodsPickFrom(const QMap<QString, QString> &row, const QString &tag)
{
    GoodsPick g;
    g.id = row.value(QStringLiteral("ID")).toLongLong();
    g.code = row.value(QStringLiteral("商品编码"));
    g.name = row.value(QStringLiteral("商品名称"));
    g.spec = row.value(QStringLiteral("规格型号"));
    g.unit = row.value(QStringLiteral("单位"));
    g.remark = row.value(QStringLiteral("备注"));
    g.discount = row.value(QStringLiteral("theZK"));
    if (salesSide(tag)) {
        g.sales = row.value(QStringLiteral("销售单价"));
        g.purchase = row.value(QStringLiteral("theJH"));
    } else {
        g.purchase = row.value(QStringLiteral("采购单价"));
        g.sales = row.value(QStringLiteral("theXS"));
    }
    return g;
}

// The numeric prices are turned into window text with numText, so both overloads hand
// goodsLineCells prices in the same string form.
GoodsPick goodsPickFrom(const GoodsUnits::BarcodeHit &hit)
{
    GoodsPick g;
    g.id = hit.goodsId;
    g.code = hit.code;
    g.name = hit.name;
    g.spec = hit.spec;
    g.unit = hit.baseUnit;
    g.remark = hit.remark;
    g.purchase = numText(hit.basePurchase);
    g.sales = numText(hit.baseSales);
    g.discount = hit.discount;
    return g;
}

// The xs layout puts a discount pair before the amount, which shifts the remark, ID and purchase
// price one or more columns to the right. The other goods tags share one layout in which the
// quantity is 1.
QMap<int, QString> goodsLineCells(const QString &tag, const GoodsPick &g, qint64 unitId, bool recall)
{
    QMap<int, QString> c;
    if (!isGoodsTag(tag))
        return c;
    c[1] = g.code;
    c[2] = g.name;
    c[3] = g.spec;
    c[4] = g.unit;
    const QString id = QString::number(g.id);
    if (tag == QLatin1String("xs")) {
        const QString price = recall ? TfrmDM::myRetXSPrice(g.id, unitId) : g.sales;
        // An empty discount counts as 100, so the discounted price equals the list price.
        const QString zk = g.discount.isEmpty() ? QStringLiteral("100") : g.discount;
        double p = 0, d = 0;
        parseNumber(price, &p);
        parseNumber(zk, &d);
        c[5] = price;
        c[6] = zk;
        c[7] = QStringLiteral("1");
        // For example, a price of 20 with a discount of 85 gives 20*85/100 = 17 in column 8.
        c[8] = numText(p * d / 100);
        c[9] = g.remark;
        c[10] = id;
        c[11] = g.purchase;
        // rateColumn gives 12 for xs, which places the rate after the purchase price in column 11.
        // A freshly picked line is in its base unit, so its rate is 1.
        c[rateColumn(tag)] = QStringLiteral("1");
        return c;
    }
    QString price;
    // Among the non-xs tags only jh recalls an earlier price; xsth takes the list sales price, and
    // every other tag takes the purchase price.
    if (tag == QLatin1String("jh"))
        price = recall ? TfrmDM::myRetJHPrice(g.id, unitId) : g.purchase;
    else if (tag == QLatin1String("xsth"))
        price = g.sales;
    else
        price = g.purchase;
    c[5] = price;
    c[6] = QStringLiteral("1");
    // With a quantity of 1, the amount in column 7 equals the price.
    c[7] = price;
    c[8] = g.remark;
    c[9] = id;
    c[rateColumn(tag)] = QStringLiteral("1");
    return c;
}

QMap<int, QString> unitCells(const QString &tag, qint64 goodsId, const GoodsUnit &unit, qint64 unitId)
{
    if (!isGoodsTag(tag))
        return {};
    // A goods ID with no SShop row falls back to base prices of 0 instead of failing.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT theJH, theXS FROM SShop WHERE ID = ?"), {goodsId});
    return q.next() ? unitCells(tag, goodsId, unit, q.value(0).toDouble(), q.value(1).toDouble(), unitId)
                    : unitCells(tag, goodsId, unit, 0, 0, unitId);
}

QMap<int, QString> unitCells(const QString &tag, qint64 goodsId, const GoodsUnit &unit, double basePurchase,
                             double baseSales, qint64 unitId)
{
    QMap<int, QString> c;
    if (!isGoodsTag(tag))
        return c;
    // The starting price is derived from the base price of the tag's side. For jh with myJH1 set,
    // the last purchase price may replace it. For xs the trading unit's price level is tried
    // first, and the last sales price is consulted only when the level gives none and myXS1 is
    // set.
    double price = salesSide(tag) ? unit.salesPrice(baseSales) : unit.purchasePrice(basePurchase);
    if (tag == QLatin1String("jh") && myJH1)
        Costing::lastUnitPrice(QStringLiteral("UJH"), QStringLiteral("UJH_List"), goodsId, unitId, unit.name,
                               unit.factor, &price);
    else if (tag == QLatin1String("xs")
             && !PriceLevels::unitPrice(goodsId, unit.name, unit.factor, PriceLevels::levelOf(unitId), &price) && myXS1)
        Costing::lastUnitPrice(QStringLiteral("UXS"), QStringLiteral("UXS_List"), goodsId, unitId, unit.name,
                               unit.factor, &price);
    c[4] = unit.name;
    // The price is rounded with Sql::money before it becomes text. The rate goes to column 12 for
    // xs and to column 10 for the other tags.
    c[5] = numText(Sql::money(price));
    c[rateColumn(tag)] = numText(unit.factor);
    return c;
}

bool singleHitFillsRemark(const QString &tag)
{
    return tag == QLatin1String("jh") || tag == QLatin1String("xs");
}

bool goodsPickUpdatesTotals(const QString &tag)
{
    // Only cz and czrk return false; any other string, even a unit-only tag, returns true.
    return tag != QLatin1String("cz") && tag != QLatin1String("czrk");
}

LookupStatement unitQuery(const QString &tag, const QString &name, const QString &contact,
                          const QString &phone, const QString &address)
{
    LookupStatement s;
    s.text = QStringLiteral("select theName as 单位名称,thePro as 联系人,thePho as 联系电话,theAdd as 地址,"
                            "Remark as 备注,ID from SUnits Where (theState = '启用') AND (theDel='否') "
                            "AND (theType<>?)");
    // The excluded type is the opposite side: customer-side tags drop suppliers and all other tags
    // drop customers. A unit of any third type still shows.
    s.values.append(customerSide(tag) ? QStringLiteral("供应商") : QStringLiteral("客户"));
    s.text += QStringLiteral(" AND ((") + LikePattern::contains(QStringLiteral("theName")) + QStringLiteral(" OR ")
              + LikePattern::contains(QStringLiteral("thePY")) + QStringLiteral("))");
    // The same name text is bound twice, once for theName and once for thePY.
    s.values << LikePattern::value(name) << LikePattern::value(name);
    // fk and sk search by name only, so their contact, phone and address arguments are ignored.
    if (tag != QLatin1String("fk") && tag != QLatin1String("sk")) {
        // A box left empty matches everything, also a unit whose field was never filled.
        const auto add = [&s](const QString &col, const QString &text) {
            if (text.isEmpty())
                return;
            s.text += QStringLiteral(" AND (") + LikePattern::contains(col) + QLatin1Char(')');
            s.values.append(LikePattern::value(text));
        };
        add(QStringLiteral("thePro"), contact);
        add(QStringLiteral("thePho"), phone);
        add(QStringLiteral("theAdd"), address);
    }
    s.text += QStringLiteral(" order by theType,theName");
    return s;
}

LookupStatement singleUnitQuery(const QString &tag)
{
    // Unlike unitQuery, this matches the opener's own type with = and applies no name search, so
    // it lists every active unit of that type.
    return {QStringLiteral("select theName as 单位名称,thePro as 联系人,thePho as 联系电话,theAdd as 地址,"
                           "Remark as 备注,ID from SUnits Where (theState = '启用') AND (theDel='否') "
                           "AND (theType=?)"),
            {customerSide(tag) ? QStringLiteral("客户") : QStringLiteral("供应商")}};
}

bool unitPickFillsContact(const QString &tag)
{
    return tag == QLatin1String("jh") || tag == QLatin1String("xs");
}

bool unitPickFocusesGrid(const QString &tag)
{
    // Only fk and sk keep the focus off the grid.
    return tag != QLatin1String("fk") && tag != QLatin1String("sk");
}

} // namespace LookupModes
