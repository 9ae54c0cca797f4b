/*
 * Derives each list definition from a small per-type record. trading() builds the four unit bills
 * and stock() builds the transfer, loss and surplus bills. Each produces a shared column list with
 * a walking FROM and a joined FROM, a join condition, newest-first ordering, a totals query,
 * column widths and filter boxes. build() assembles all seven, and def() keeps them in a static
 * list filled on its first call.
 */
#include "bills/manage/bill_line_def.h"
#include "bills/manage/bill_filters.h"

using namespace BillFilters;

namespace {

// The four bills with a trading unit.
struct Trading
{
    BillKind kind;
    QString table;          // "UJH"
    QString caption;        // "采购入库明细"
    QString dateAlias;      // "采购日期"
    QString unitAlias;      // "供应商" / "客户名称"
    QString unitBox;        // "供  应  商" / "客户名称"
    QString specAlias;      // "规格" / "规格型号"
    QString specBox;        // "规        格" / "规格型号"
    QString figures;        // the line's price, quantity and amount columns (and the sales extras)
    QString countCaption;
    bool contactLast;       // the contact, phone and address boxes come after the goods boxes
};

// H is the header table and L its lines table, so "UJH" yields UJH and UJH_List.
BillListDef trading(const Trading &t)
{
    const QString H = t.table;
    const QString L = t.table + QStringLiteral("_List");
    BillListDef d;
    d.kind = t.kind;
    d.caption = t.caption;
    // Plain nested joins: lines to the header with its unit, then to goods. The re-sort query and
    // the totals both use them.
    const QString from = QStringLiteral(" from (%1 INNER JOIN (%2 INNER JOIN SUnits ON %2.UID = SUnits.ID)"
                                        " ON %1.theNum = %2.theNum) INNER JOIN SShop ON %1.SID = SShop.ID")
                             .arg(L, H);
    // These cross joins produce matching rows only together with firstCondition; without it every
    // line would pair with every header, unit and goods row.
    const QString walk = QStringLiteral(" from %1 CROSS JOIN %2 CROSS JOIN SUnits CROSS JOIN SShop").arg(L, H);
    // The column list is built once and reused; sales adds the line ID and the cost price theJJ,
    // which are hidden further down but stay in the result.
    d.sortSelect = QStringLiteral("select %1.myDate as %2,%1.theNum as 单号,SUnits.theName as %3,thePro as 联系人,"
                              "thePho as 联系电话,theAdd as 地址,SShop.theNum as 商品编码,SShop.theName as 商品名称,"
                              "theStand as %4,theUnit as 单位,%5,WName as 仓库名称,UName as 经手人,IName as 录入人,"
                              "%6.Remark as 备注")
                   .arg(H, t.dateAlias, t.unitAlias, t.specAlias, t.figures, L)
             + (t.kind == BillKind::XS ? QStringLiteral(",UXS_List.ID as myID,UXS_List.theJJ as theJJ") : QString());
    // select must take the bare column list before sortSelect gets its own FROM, or select would
    // carry two FROM clauses.
    d.select = d.sortSelect + walk;
    d.sortSelect += from;
    // The joins again as conditions: the walk has none of its own.
    d.firstCondition = QStringLiteral(" Where (%1.theNum = %2.theNum) AND (%2.UID = SUnits.ID) AND (%1.SID = SShop.ID)"
                                      " AND (%2.theDel='否') ")
                           .arg(L, H);
    // Newest line first, by the lines table ID; walkKey names the same column.
    d.orderBy = QStringLiteral(" order by %1.ID desc").arg(L);
    d.walkKey = L + QStringLiteral(".ID");
    // The row count and sums use the same joined FROM as the re-sort. The captions list follows
    // the order of the sums.
    d.totalsSelect = QStringLiteral("select count(*) as 行数,sum(%1.theCount) as 数量,sum(%1.theSum) as 金额").arg(L);
    d.sumCaptions = {QStringLiteral("数量合计："), QStringLiteral("金额合计：")};
    if (t.kind == BillKind::XS) {
        // Cost is quantity times theJJ and profit is amount minus cost: 3 units with theSum 30 and
        // theJJ 6 give cost 18 and profit 12.
        d.totalsSelect += QStringLiteral(",sum(UXS_List.theCount*UXS_List.theJJ) as 成本,"
                                         "sum(UXS_List.theSum-UXS_List.theCount*UXS_List.theJJ) as 利润");
        d.sumCaptions += {QStringLiteral("成本合计："), QStringLiteral("利润合计：")};
    }
    // FROM is appended only after every sales sum, so the select list is complete before it.
    d.totalsSelect += from;
    d.countCaption = t.countCaption;
    // Widths are keyed by column alias, so unitAlias and specAlias must match the aliases used in
    // the select.
    d.widths = {{t.unitAlias, 160}, {QStringLiteral("联系人"), 80}, {QStringLiteral("联系电话"), 120},
                {QStringLiteral("地址"), 160}, {QStringLiteral("商品编码"), 100}, {QStringLiteral("商品名称"), 180},
                {t.specAlias, 80}, {QStringLiteral("单位"), 40}};
    if (t.kind == BillKind::XS)
        d.widths += {{QStringLiteral("销售单价"), 60}, {QStringLiteral("折扣"), 40}, {QStringLiteral("数量"), 60},
                     {QStringLiteral("金额"), 80}, {QStringLiteral("成本"), 60}, {QStringLiteral("利润"), 60}};
    else
        d.widths += {{QStringLiteral("单价"), 60}, {QStringLiteral("数量"), 60}, {QStringLiteral("金额"), 80}};
    d.widths += {{QStringLiteral("仓库名称"), 80}, {QStringLiteral("经手人"), 80}, {QStringLiteral("录入人"), 80},
                 {QStringLiteral("备注"), 100}};
    if (t.kind == BillKind::XS) {
        // myID and theJJ are fetched but hidden, and the two derived columns are marked as cost
        // fields.
        d.hidden = {QStringLiteral("myID"), QStringLiteral("theJJ")};
        d.costFields = {QStringLiteral("成本"), QStringLiteral("利润")};
    }

    const QList<BillFilter> contact = {text(QStringLiteral("联  系  人"), QStringLiteral("thePro")),
                                       text(QStringLiteral("联系电话"), QStringLiteral("thePho")),
                                       text(QStringLiteral("地        址"), QStringLiteral("theAdd"))};
    const QList<BillFilter> goods = {text(QStringLiteral("商品编码"), QStringLiteral("SShop.theNum")),
                                     text(t.specBox, QStringLiteral("theStand")),
                                     text(QStringLiteral("单        位"), QStringLiteral("theUnit"))};
    // The date box compares against the header's myDate, for example UJH.myDate. Each name box
    // matches either the name or the pinyin initials of SShop or SUnits.
    d.filters = {dates(t.dateAlias, H),
                 name(QStringLiteral("商品名称"), QStringLiteral("SShop")),
                 name(t.unitBox, QStringLiteral("SUnits")),
                 text(QStringLiteral("单        号"), H + QStringLiteral(".theNum")),
                 text(QStringLiteral("备        注"), L + QStringLiteral(".Remark")),
                 pick(QStringLiteral("仓库名称"), BillFilter::Ware, QStringLiteral("WName")),
                 pick(QStringLiteral("经  手  人"), BillFilter::Staff, QStringLiteral("UName")),
                 pick(QStringLiteral("录  入  人"), BillFilter::User, QStringLiteral("IName"))};
    // For the two return bills (contactLast true), the goods boxes come before the contact boxes;
    // for the others, after them.
    d.filters += t.contactLast ? goods + contact : contact + goods;
    d.sortable = true;
    return d;
}

// The three stock bills with lines listed (transfer, loss, surplus).
struct Stock
{
    BillKind kind;
    QString table;
    QString caption;
    QString dateAlias;
    QString countCaption;
};

BillListDef stock(const Stock &s)
{
    const QString H = s.table;
    const QString L = s.table + QStringLiteral("_List");
    // A transfer has two warehouses, DName for goods going out and WName for goods coming in, and
    // does not list 录入人.
    const bool transfer = s.kind == BillKind::DB;
    BillListDef d;
    d.kind = s.kind;
    d.caption = s.caption;
    // Header and lines joined with goods only: stock bills join no trading unit.
    const QString from = QStringLiteral(" from %1 INNER JOIN (%2 INNER JOIN SShop ON %2.SID = SShop.ID)"
                                        " ON %1.theNum = %2.theNum")
                             .arg(H, L);
    const QString walk = QStringLiteral(" from %1 CROSS JOIN %2 CROSS JOIN SShop").arg(L, H);
    // Both fragments end in a comma, so they slot into the column list at %3 and %5 without
    // breaking it.
    const QString wares = transfer ? QStringLiteral("DName as 调出仓库,WName as 调入仓库,") : QStringLiteral("WName as 仓库名称,");
    const QString people = transfer ? QStringLiteral("UName as 经手人,") : QStringLiteral("UName as 经手人,IName as 录入人,");
    // %4 qualifies theCount, theSum and Remark with the lines table; the other columns are left
    // unqualified.
    const QString columns = QStringLiteral("select %1.myDate as %2,%1.theNum as 单号,%3SShop.theNum as 商品编码,"
                                           "SShop.theName as 商品名称,theStand as 规格型号,theUnit as 单位,thePrice as 单价,"
                                           "%4.theCount as 数量,%4.theSum as 金额,%5%4.Remark as 备注")
                                .arg(H, s.dateAlias, wares, L, people);
    d.select = columns + walk;
    d.sortSelect = columns + from;
    // No SUnits condition here, unlike trading(), because no unit table is joined.
    d.firstCondition = QStringLiteral(" Where (%1.theNum = %2.theNum) AND (%1.SID = SShop.ID) AND (%2.theDel='否') ")
                           .arg(L, H);
    d.orderBy = QStringLiteral(" order by %1.ID desc").arg(L);
    d.walkKey = L + QStringLiteral(".ID");
    // The totals have only count, quantity and amount; cost and profit exist only for sales.
    d.totalsSelect = QStringLiteral("select count(*) as 行数,sum(%1.theCount) as 数量,sum(%1.theSum) as 金额").arg(L) + from;
    d.sumCaptions = {QStringLiteral("数量合计："), QStringLiteral("金额合计：")};
    d.countCaption = s.countCaption;
    // These width keys must match the warehouse aliases chosen at the wares fragment.
    if (transfer)
        d.widths = {{QStringLiteral("调出仓库"), 100}, {QStringLiteral("调入仓库"), 100}};
    else
        d.widths = {{QStringLiteral("仓库名称"), 100}};
    d.widths += {{QStringLiteral("商品编码"), 80}, {QStringLiteral("商品名称"), 180}, {QStringLiteral("规格型号"), 80},
                 {QStringLiteral("单位"), 40},     {QStringLiteral("单价"), 60},      {QStringLiteral("数量"), 60},
                 {QStringLiteral("金额"), 80},     {QStringLiteral("经手人"), 80}};
    if (!transfer)
        d.widths += {{QStringLiteral("录入人"), 80}};
    d.widths += {{QStringLiteral("备注"), 80}};
    // Stock lists offer only the date, goods-name and pick boxes; there are no free-text boxes.
    d.filters = {dates(s.dateAlias, H), name(QStringLiteral("商品名称"), QStringLiteral("SShop"))};
    if (transfer)
        d.filters += {pick(QStringLiteral("调出仓库"), BillFilter::Ware, QStringLiteral("DName")),
                      pick(QStringLiteral("调入仓库"), BillFilter::Ware, QStringLiteral("WName")),
                      pick(QStringLiteral("经  手  人"), BillFilter::Staff, QStringLiteral("UName"))};
    else
        d.filters += {pick(QStringLiteral("仓库名称"), BillFilter::Ware, QStringLiteral("WName")),
                      pick(QStringLiteral("经  手  人"), BillFilter::Staff, QStringLiteral("UName")),
                      pick(QStringLiteral("录  入  人"), BillFilter::User, QStringLiteral("IName"))};
    return d;
}

// %1 is filled with the lines table, so arg("UJH_List") gives "UJH_List.theCount as 数量"; thePrice
// and theSum stay unqualified.
const QString kTradeFigures = QStringLiteral("thePrice as 单价,%1.theCount as 数量,theSum as 金额");

QList<BillListDef> build()
{
    const QString supplier = QStringLiteral("供应商"), customer = QStringLiteral("客户名称");
    const QString supplierBox = QStringLiteral("供  应  商");
    const QString spec = QStringLiteral("规格"), specLong = QStringLiteral("规格型号");
    const QString specBox = QStringLiteral("规        格");
    QList<BillListDef> out;
    // Purchase bills use the short spec alias "规格" with a padded box caption; sales bills use
    // "规格型号" for both.
    out.append(trading({BillKind::JH, "UJH", "采购入库明细", "采购日期", supplier, supplierBox, spec, specBox,
                        kTradeFigures.arg("UJH_List"), "采购入库明细数量：", false}));
    // The sales figures add the discount (theZK) and compute cost and profit per line with the
    // same formulas as the totals.
    out.append(trading({BillKind::XS, "UXS", "销售出库明细", "销售日期", customer, customer, specLong, specLong,
                        "thePrice as 销售单价,UXS_List.theZK as 折扣,UXS_List.theCount as 数量,theSum as 金额,"
                        "UXS_List.theCount*UXS_List.theJJ as 成本,theSum-UXS_List.theCount*UXS_List.theJJ as 利润",
                        "销售出库明细数量：", false}));
    // The purchase return lists quantity before price and qualifies theSum with its lines table.
    out.append(trading({BillKind::CG_O, "UCG_O", "采购退货明细", "退货日期", supplier, supplierBox, spec, specBox,
                        "UCG_O_List.theCount as 数量,thePrice as 单价,UCG_O_List.theSum as 金额", "采购退货明细数量：",
                        true}));
    out.append(trading({BillKind::XS_O, "UXS_O", "销售退货明细", "退货日期", customer, customer, specLong, specLong,
                        kTradeFigures.arg("UXS_O_List"), "销售退货明细数量：", true}));
    out.append(stock({BillKind::DB, "UDB", "商品调拨明细", "调拨日期", "调拨明细数量："}));
    out.append(stock({BillKind::BS, "UBS", "商品报损明细", "报损日期", "报损明细数量："}));
    out.append(stock({BillKind::BY, "UBY", "商品报溢明细", "报溢日期", "报溢明细数量："}));
    return out;
}

} // namespace

namespace BillLineLists {

// The static is built once, on the first call, and the returned reference stays valid for the rest
// of the program.
const BillListDef &def(BillKind kind)
{
    static const QList<BillListDef> all = build();
    return BillLists::find(all, kind);
}

// These names equal the contact aliases in trading()'s select; stock lists have no such columns.
QStringList contactColumns()
{
    return {QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("地址")};
}

} // namespace BillLineLists
