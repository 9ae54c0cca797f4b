/*
 * Builds the list definitions of the ten bill kinds once, from three templates fed by per-kind
 * rows, and turns a definition plus a caller's where text into the list, re-sort and totals
 * statements. build() feeds the four trading bills through trading(), the four stock bills through
 * stock() and the two money bills through money(); def() keeps the result in a function-local
 * static and finds a kind by linear search. Each statement is the select, the first condition,
 * then AND fragments (the user's warehouse restriction, the caller's where), then any order, so
 * warehouse names bind before filter values.
 */
#include "bills/manage/bill_list_def.h"
#include "bills/manage/bill_filters.h"
#include "storage/dialect.h"
#include "storage/globals.h"

using namespace BillFilters;

namespace {

// Newest bill first, as a sort of the rows found: "+ID" is no column an index could give
// in order, so the database finds a period's bills through the index on their date, never
// by walking every bill by ID, whatever it knows of the tables.
QString sortedById(const QString &table)
{
    // sortedById("UJH.") gives " order by +UJH.ID desc"; an empty prefix gives " order by +ID
    // desc".
    return QStringLiteral(" order by +%1ID desc").arg(table);
}

// The four bills with a trading unit: how one differs from the next.
struct Trading
{
    BillKind kind;
    QString table;         // "UJH"
    QString caption;       // "采购入库管理"
    QString dateAlias;     // "采购日期"
    QString unitAlias;     // "供应商" / "客户名称"
    QString unitBox;       // "供  应  商" / "客户名称"
    QString paidAlias;     // "付款金额" / "收款金额"
    QString openAlias;     // "应付金额" / "应收金额"
    QString openColumn;    // "theYF" / "theYS"
    QString openBox;       // "应付单"
    QString firstCondition;
    QString countCaption;
    bool preStore;         // 预存 column, "预存单" and "已删除" boxes
    // Width of the remark column: 120 for purchase and sales issue, 140 for both returns in
    // build().
    int remarkWidth;
    QString keyField;      // "JHID"
    QString lineColumns;   // the line grid's goods and figure columns
    ColumnWidths lineWidths;
    QString settleTable;   // "UJH_FK"
    bool settlePayment;    // 付款 columns (else 收款)
    QString unitCaption;   // "查看供应商信息 &V"
};

// QString::arg fills %1, %2 and so on in argument order, so with T "UJH" the join reads " from UJH
// INNER JOIN SUnits ON UJH.UID=SUnits.ID"; the list and totals share this text so their rows and
// sums cover the same bills.
BillListDef trading(const Trading &t)
{
    const QString T = t.table;
    BillListDef d;
    d.kind = t.kind;
    d.caption = t.caption;
    const QString from = QStringLiteral(" from %1 INNER JOIN SUnits ON %1.UID=SUnits.ID").arg(T);
    // widths and hidden name columns by these aliases, so renaming an alias means renaming it
    // there too. With preStore theYC and theDel follow the remark; otherwise only UID and the key
    // field do.
    d.select = QStringLiteral("select %1.myDate as %2,%1.theNum as 单号,SUnits.theName as %3,thePro as 联系人,"
                              "thePho as 联系电话,theAdd as 地址,theHJ as 合计金额,theSJ as %4,%1.%5 as %6,"
                              "WName as 仓库名称,UName as 经手人,IName as 录入人,%1.Remark as 备注,")
                   .arg(T, t.dateAlias, t.unitAlias, t.paidAlias, t.openColumn, t.openAlias)
             + (t.preStore ? QStringLiteral("theYC as 预存,UID,%1.ID as %2,%1.theDel as theDel").arg(T, t.keyField)
                           : QStringLiteral("UID,%1.ID as %2").arg(T, t.keyField))
             + from;
    d.firstCondition = t.firstCondition;
    // The full list walks bills newest first by ID; listStatement swaps in periodOrderBy only when
    // it finds the date filter's fragment in the where text.
    d.orderBy = QStringLiteral(" order by %1.ID desc").arg(T);
    d.periodOrderBy = sortedById(T + QLatin1Char('.'));
    // The count first, then the amount, paid and open sums; sumCaptions lists its three captions
    // in that same order.
    d.totalsSelect = QStringLiteral("select count(*) as 数量,sum(theHJ) as 合计金额,sum(theSJ) as %1,"
                                    "sum(%2.%3) as %4")
                         .arg(t.paidAlias, T, t.openColumn, t.openAlias)
                   + from;
    d.countCaption = t.countCaption;
    d.sumCaptions = {QStringLiteral("合计金额："), t.paidAlias + QStringLiteral("："), t.openAlias + QStringLiteral("：")};
    d.widths = {{t.unitAlias, 160}, {QStringLiteral("联系人"), 80}, {QStringLiteral("联系电话"), 120},
                {QStringLiteral("地址"), 160}, {QStringLiteral("合计金额"), 80}, {t.paidAlias, 80},
                {t.openAlias, 80}, {QStringLiteral("仓库名称"), 80}, {QStringLiteral("经手人"), 80},
                {QStringLiteral("录入人"), 80}, {QStringLiteral("备注"), t.remarkWidth}};
    d.hidden = {QStringLiteral("UID"), t.keyField, QStringLiteral("theDel")};

    // Filters append their conditions in this order, so a new box goes where its condition should
    // sit in the where text; the open-amount box passes T.theYF>0 or T.theYS>0 to flag().
    d.filters = {dates(t.dateAlias, T),
                 name(t.unitBox, QStringLiteral("SUnits")),
                 text(QStringLiteral("单        号"), T + QStringLiteral(".theNum")),
                 pick(QStringLiteral("仓库名称"), BillFilter::Ware, QStringLiteral("WName")),
                 pick(QStringLiteral("经  手  人"), BillFilter::Staff, QStringLiteral("UName")),
                 pick(QStringLiteral("录  入  人"), BillFilter::User, QStringLiteral("IName")),
                 text(QStringLiteral("备        注"), T + QStringLiteral(".Remark")),
                 flag(t.openBox, QStringLiteral("%1.%2>0").arg(T, t.openColumn)),
                 text(QStringLiteral("联  系  人"), QStringLiteral("thePro")),
                 text(QStringLiteral("联系电话"), QStringLiteral("thePho")),
                 text(QStringLiteral("地        址"), QStringLiteral("theAdd"))};
    // Only preStore rows (purchase and sales issue in build) get these boxes; the deleted box is a
    // Deleted input, so even unticked it appends the theDel='否' condition.
    if (t.preStore) {
        d.filters.append(flag(QStringLiteral("预存单"), QStringLiteral("%1.theYC='是'").arg(T)));
        d.filters.append({QStringLiteral("已删除"), BillFilter::Deleted, QStringLiteral(" AND (%1.theDel='是')").arg(T),
                          QStringLiteral(" AND (%1.theDel='否')").arg(T)});
    }

    // Lines come from the table named T + "_List", bound to the bill number; lineColumns fills the
    // per-kind columns between the goods code and the remark, and the number, remark and SID stay
    // hidden.
    const QString L = T + QStringLiteral("_List");
    d.lines = {{QStringLiteral("select %1.theNum as 单号,SShop.theNum as 商品编码,%2,%1.Remark as 备注,%1.SID as SID"
                               " from %1 INNER JOIN SShop ON %1.SID = SShop.ID where %1.theNum=? order by %1.ID")
                    .arg(L, t.lineColumns),
                t.lineWidths,
                {QStringLiteral("单号"), QStringLiteral("备注"), QStringLiteral("SID")}}};
    // Payment-side bills read FK columns, receipt-side SK ones: for UJH (settlePayment true, table
    // UJH_FK) the statement selects FKDate and theFKR, captioned 付款日期 and 付款人.
    const QString word = t.settlePayment ? QStringLiteral("付款") : QStringLiteral("收款");
    const QString code = t.settlePayment ? QStringLiteral("FK") : QStringLiteral("SK");
    d.settlement = {QStringLiteral("select theNum AS 单号, %1Date AS %2日期, theMoney AS %2金额, AName AS %2方式, "
                                   "the%1R AS %2人 from %3 where theNum=? order by ID")
                        .arg(code, word, t.settleTable),
                    {{word + QStringLiteral("金额"), 80}, {word + QStringLiteral("方式"), 80}, {word + QStringLiteral("人"), 80}},
                    {QStringLiteral("单号")}};
    d.keyField = t.keyField;
    d.unitCaption = t.unitCaption;
    d.sortable = true;
    d.hasPreStore = t.preStore;
    return d;
}

// The four stock bills: one warehouse, or two (sending DName, receiving WName).
struct Stock
{
    BillKind kind;
    QString table;
    QString caption;
    QString dateAlias;
    QString countCaption;
    QString outWare;       // "调出仓库" / "出库仓库"; empty: one warehouse
    QString inWare;        // "调入仓库" / "入库仓库"
};

// Only SID is hidden, so unlike the trading line grid the bill number and remark show; nameAlias
// lets the assembly bill caption its two grids apart.
BillGridDef stockLines(const QString &linesTable, const QString &nameAlias)
{
    return {QStringLiteral("select %1.theNum as 单号,SShop.theNum as 商品编码,SShop.theName as %2,"
                           "theStand as 规格型号,theUnit as 单位,theCount as 数量,thePrice as 单价,theSum as 金额,"
                           "%1.Remark as 备注,%1.SID as SID from %1 INNER JOIN SShop ON %1.SID = SShop.ID "
                           "where %1.theNum=? order by %1.ID")
                .arg(linesTable, nameAlias),
            {{nameAlias, 190}, {QStringLiteral("规格型号"), 80}, {QStringLiteral("单位"), 40},
             {QStringLiteral("数量"), 60}, {QStringLiteral("单价"), 60}, {QStringLiteral("金额"), 80},
             {QStringLiteral("备注"), 100}},
            {QStringLiteral("SID")}};
}

// Stock bills read one table with no join, so columns and ID need no table prefix. An empty
// outWare picks the one-warehouse layout.
BillListDef stock(const Stock &s)
{
    BillListDef d;
    d.kind = s.kind;
    d.caption = s.caption;
    const bool two = !s.outWare.isEmpty();
    const QString wares = two ? QStringLiteral("DName as %1,WName as %2,").arg(s.outWare, s.inWare)
                              : QStringLiteral("WName as 仓库名称,");
    d.select = QStringLiteral("select myDate as %1,theNum as 单号,%2UName as 经手人,IName as 录入人,Remark as 备注,ID "
                              "from %3")
                   .arg(s.dateAlias, wares, s.table);
    d.firstCondition = QStringLiteral(" Where (theDel='否') ");
    d.orderBy = QStringLiteral(" order by ID desc");
    d.periodOrderBy = sortedById(QString());
    d.totalsSelect = QStringLiteral("select count(*) as 数量 from %1").arg(s.table);
    d.countCaption = s.countCaption;
    if (two)
        d.widths = {{s.outWare, 100}, {s.inWare, 100}, {QStringLiteral("经手人"), 100}, {QStringLiteral("录入人"), 100},
                    {QStringLiteral("备注"), 250}};
    else
        d.widths = {{QStringLiteral("仓库名称"), 100}, {QStringLiteral("经手人"), 100}, {QStringLiteral("录入人"), 100},
                    {QStringLiteral("备注"), 350}};
    d.hidden = {QStringLiteral("ID")};
    d.filters = {dates(s.dateAlias, QString())};
    if (two) {
        d.filters.append(pick(s.outWare, BillFilter::Ware, QStringLiteral("DName")));
        d.filters.append(pick(s.inWare, BillFilter::Ware, QStringLiteral("WName")));
    } else {
        d.filters.append(pick(QStringLiteral("仓库名称"), BillFilter::Ware, QStringLiteral("WName")));
    }
    d.filters.append(pick(QStringLiteral("经  手  人"), BillFilter::Staff, QStringLiteral("UName")));
    d.filters.append(pick(QStringLiteral("录  入  人"), BillFilter::User, QStringLiteral("IName")));
    d.filters.append(text(QStringLiteral("备        注"), QStringLiteral("Remark")));
    // The assembly bill gets two grids, in-goods then out-goods, the order the header gives for
    // lines; every other stock bill reads table + "_List".
    if (s.kind == BillKind::CZ)
        d.lines = {stockLines(QStringLiteral("UCZ_I_List"), QStringLiteral("入库商品名称")),
                   stockLines(QStringLiteral("UCZ_O_List"), QStringLiteral("出库商品名称"))};
    else
        d.lines = {stockLines(s.table + QStringLiteral("_List"), QStringLiteral("商品名称"))};
    d.keyField = QStringLiteral("ID");
    return d;
}

// Widths are keyed by the aliases in each row's lineColumns; the return list carries both spec
// captions, 规格 and 规格型号, so either return bill finds its width.
const ColumnWidths kJhLineWidths = {{QStringLiteral("商品名称"), 190}, {QStringLiteral("规格"), 80},
                                    {QStringLiteral("单位"), 40},     {QStringLiteral("单价"), 60},
                                    {QStringLiteral("数量"), 60},     {QStringLiteral("金额"), 80}};
const ColumnWidths kXsLineWidths = {{QStringLiteral("商品名称"), 170}, {QStringLiteral("规格型号"), 60},
                                    {QStringLiteral("单位"), 40},     {QStringLiteral("单价"), 60},
                                    {QStringLiteral("折扣"), 40},     {QStringLiteral("数量"), 60},
                                    {QStringLiteral("金额"), 80}};
const ColumnWidths kReturnLineWidths = {{QStringLiteral("商品名称"), 190}, {QStringLiteral("规格"), 80},
                                        {QStringLiteral("规格型号"), 80}, {QStringLiteral("单位"), 40},
                                        {QStringLiteral("数量"), 60},     {QStringLiteral("单价"), 60},
                                        {QStringLiteral("金额"), 80}};

// Payment (UFK) and receipt (USK) bills: no lines, no warehouse, no sort.
struct Money
{
    BillKind kind;
    QString table;         // "UFK"
    QString amountColumn;  // "theFK"
    QString keyField;      // "FKID"
    QString caption;       // "付款管理"
    QString word;          // "付款" / "收款"
    QString unitAlias;     // "供应商" / "客户名称"
    bool datesTicked;      // the date box at start
};

// Money lists join SUnits like trading ones but drop deleted bills in the first condition, and set
// wareRestricted false since their select has no WName for the restriction to test. Aliases are
// built from word: for UFK, 付款日期, 付款金额, 付款方式.
BillListDef money(const Money &m)
{
    const QString T = m.table;
    const QString from = QStringLiteral(" from %1 INNER JOIN SUnits ON %1.UID=SUnits.ID").arg(T);
    BillListDef d;
    d.kind = m.kind;
    d.caption = m.caption;
    d.select = QStringLiteral("select myDate as %2日期,theNum as 单号,theName as %3,%4 as %2金额,AName as %2方式,"
                              "UName as 经手人,IName as 录入人,%1.Remark as 备注,UID,%1.ID as %5")
                   .arg(T, m.word, m.unitAlias, m.amountColumn, m.keyField)
               + from;
    d.firstCondition = QStringLiteral(" Where (%1.theDel='否') ").arg(T);
    d.orderBy = QStringLiteral(" order by %1.ID desc").arg(T);
    d.periodOrderBy = sortedById(T + QLatin1Char('.'));
    d.totalsSelect = QStringLiteral("select count(*) as 数量,sum(%1) as %2金额").arg(m.amountColumn, m.word) + from;
    d.countCaption = m.word + QStringLiteral("数量：");
    d.sumCaptions = {m.word + QStringLiteral("合计：")};
    d.widths = {{m.word + QStringLiteral("金额"), 80}, {m.word + QStringLiteral("方式"), 80},
                {QStringLiteral("经手人"), 80}, {QStringLiteral("录入人"), 80}, {QStringLiteral("备注"), 160}};
    d.hidden = {QStringLiteral("UID"), m.keyField};
    // Built here directly so ticked can follow the row: UFK opens with its date box unticked, USK
    // ticked.
    BillFilter date{m.word + QStringLiteral("日期"), BillFilter::Dates, QStringLiteral(" AND (myDate Between ? AND ?)"), {}};
    date.ticked = m.datesTicked;
    d.filters = {date,
                 name(QStringLiteral("单位名称"), QStringLiteral("SUnits")),
                 pick(m.word + QStringLiteral("方式"), BillFilter::Account, QStringLiteral("AName")),
                 pick(QStringLiteral("经  手  人"), BillFilter::Staff, QStringLiteral("UName")),
                 pick(QStringLiteral("录  入  人"), BillFilter::User, QStringLiteral("IName"))};
    d.keyField = m.keyField;
    d.wareRestricted = false;
    return d;
}

// Rows are positional aggregates, so each value lands by field order in Trading, Stock or Money;
// reordering a field shifts every row. The first entry, purchase issue, is what find() returns for
// an absent kind.
QList<BillListDef> build()
{
    const QString supplier = QStringLiteral("供应商");
    const QString customer = QStringLiteral("客户名称");
    const QString supplierBox = QStringLiteral("供  应  商");
    const QString pay = QStringLiteral("付款金额"), payable = QStringLiteral("应付金额");
    const QString get = QStringLiteral("收款金额"), receivable = QStringLiteral("应收金额");
    const QString viewSupplier = QStringLiteral("查看供应商信息 &V"), viewCustomer = QStringLiteral("查看客户信息 &V");
    QList<BillListDef> out;
    out.append(trading({BillKind::JH, "UJH", "采购入库管理", "采购日期", supplier, supplierBox, pay, payable, "theYF",
                        "应付单", " Where (UJH.ID > 0) ", "采购数量：", true, 120, "JHID",
                        "SShop.theName as 商品名称,theStand as 规格,theUnit as 单位,thePrice as 单价,"
                        "theCount as 数量,theSum as 金额",
                        kJhLineWidths, "UJH_FK", true, viewSupplier}));
    out.append(trading({BillKind::XS, "UXS", "销售出库管理", "销售日期", customer, customer, get, receivable, "theYS",
                        "应收单", " Where (UXS.ID > 0) ", "销售数量：", true, 120, "XSID",
                        "SShop.theName as 商品名称,theStand as 规格型号,theUnit as 单位,thePrice as 单价,"
                        "UXS_List.theZK as 折扣,theCount as 数量,theSum as 金额",
                        kXsLineWidths, "UXS_SK", false, viewCustomer}));
    // Returns swap sides: a purchase return is received from the supplier (theYS, UCG_O_SK), a
    // sales return paid to the customer (theYF, UXS_O_FK); neither has preStore, and their first
    // condition drops deleted bills.
    out.append(trading({BillKind::CG_O, "UCG_O", "采购退货管理", "退货日期", supplier, supplierBox, get, receivable,
                        "theYS", "应收金额大于零", " Where (UCG_O.theDel='否') ", "采购退货数量：", false, 140, "CG_OID",
                        "SShop.theName as 商品名称,theStand as 规格,theUnit as 单位,theCount as 数量,"
                        "thePrice as 单价,theSum as 金额",
                        kReturnLineWidths, "UCG_O_SK", false, viewSupplier}));
    out.append(trading({BillKind::XS_O, "UXS_O", "销售退货管理", "退货日期", customer, customer, pay, payable, "theYF",
                        "应付金额大于零", " Where (UXS_O.theDel='否') ", "销售退货数量：", false, 140, "XS_OID",
                        "SShop.theName as 商品名称,theStand as 规格型号,theUnit as 单位,theCount as 数量,"
                        "thePrice as 单价,theSum as 金额",
                        kReturnLineWidths, "UXS_O_FK", true, viewCustomer}));
    out.append(stock({BillKind::DB, "UDB", "商品调拨管理", "调拨日期", "调拨数量：", "调出仓库", "调入仓库"}));
    out.append(stock({BillKind::BS, "UBS", "商品报损管理", "报损日期", "报损数量：", {}, {}}));
    out.append(stock({BillKind::BY, "UBY", "商品报溢管理", "报溢日期", "报溢数量：", {}, {}}));
    out.append(stock({BillKind::CZ, "UCZ", "商品拆装管理", "拆装日期", "拆装数量：", "出库仓库", "入库仓库"}));
    out.append(money({BillKind::FK, "UFK", "theFK", "FKID", "付款管理", "付款", supplier, false}));
    out.append(money({BillKind::SK, "USK", "theSK", "SKID", "收款管理", "收款", customer, true}));
    return out;
}

} // namespace

namespace BillLists {

// Returns a reference into all, so all must outlive its use.
const BillListDef &find(const QList<BillListDef> &all, BillKind kind)
{
    for (const BillListDef &d : all)
        if (d.kind == kind)
            return d;
    return all.first();
}

const BillListDef &def(BillKind kind)
{
    // Built on first call and kept for the program's life, so the references handed out stay
    // valid; C++ runs this initialisation once even under concurrent first calls.
    static const QList<BillListDef> all = build();
    return find(all, kind);
}

// One placeholder per name in wareValues(), so the values bound must be those names in that order:
// myCKList "A','B" gives " AND (WName IN (?,?)) ". An empty myCKList gives an empty string and no
// restriction.
QString wareRestriction(const QString &column)
{
    const qsizetype n = wareValues().size();
    if (n == 0)
        return {};
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks.append(QStringLiteral("?"));
    return QStringLiteral(" AND (%1 IN (%2)) ").arg(column, marks.join(QLatin1Char(',')));
}

QVariantList wareValues()
{
    QVariantList out;
    // Without this check, splitting an empty string would give one empty name and a restriction
    // matching no warehouse.
    if (myCKList.isEmpty())
        return out;
    // The list is kept as the names joined by quote, comma, quote.
    for (const QString &name : myCKList.split(QStringLiteral("','")))
        out.append(name);
    return out;
}

QString listStatement(const BillListDef &d, const QString &where)
{
    // The fragment is matched as text inside where, so the period order applies only when the
    // caller appended that exact fragment and the def has a periodOrderBy.
    QString order = d.orderBy;
    for (const BillFilter &f : d.filters)
        if (f.input == BillFilter::Dates && !d.periodOrderBy.isEmpty() && where.contains(f.fragment))
            order = d.periodOrderBy;
    // A walk key adds one AND condition worded by Dialect::fewRows, placed before the warehouse
    // restriction.
    const QString walk = d.walkKey.isEmpty() ? QString() : QStringLiteral(" AND ") + Dialect::fewRows(d.walkKey + QStringLiteral(" > 0"));
    return d.select + d.firstCondition + walk + (d.wareRestricted ? wareRestriction() : QString()) + where + order;
}

QString sortStatement(const BillListDef &d, const QString &where)
{
    return (d.sortSelect.isEmpty() ? d.select : d.sortSelect) + d.firstCondition
         + (d.wareRestricted ? wareRestriction() : QString()) + where;
}

QString totalsStatement(const BillListDef &d, const QString &where)
{
    // The same first condition, restriction and where as the list, so the counted bills are the
    // listed ones; no order, as one aggregate row comes back.
    return d.totalsSelect + d.firstCondition + (d.wareRestricted ? wareRestriction() : QString()) + where;
}

} // namespace BillLists
