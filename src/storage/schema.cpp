#include "storage/schema.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/dialect.h"
#include "storage/menu_catalogue.h"
#include "storage/password_hash.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "storage/unit_openings.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlError>

#include <algorithm>


namespace Schema {

namespace {

// Column type shorthands, resolved to the engine's types when the statements are made.
// Text compares without case, as the books always did; VARCHAR's width is only a note on
// the file, and the server keeps the same unlimited text so both accept the same values.
const QString T = QStringLiteral("@T");
QString V(int n) { return QStringLiteral("@V%1").arg(n); }
const QString NUM = QStringLiteral("@R");     // prices, quantities, balances
const QString OPT = QStringLiteral("@O");     // a price that may be unset: NULL, no default
const QString MONEY = QStringLiteral("@M");   // four decimals, rounded on write
const QString INT = QStringLiteral("@I");
const QString BIT = QStringLiteral("@I");     // 0 / 1

QString columnType(const QString &shorthand)
{
    if (shorthand == QLatin1String("@R"))
        return Dialect::realType();
    if (shorthand == QLatin1String("@O"))
        return Dialect::optionalRealType();
    if (shorthand == QLatin1String("@M"))
        return Dialect::moneyType();
    if (shorthand == QLatin1String("@I"))
        return Dialect::integerType();
    if (shorthand.startsWith(QLatin1String("@V")) && !Dialect::isServer())
        return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(shorthand.mid(2));
    return Dialect::textType();
}

// `since`: the schema version that added the column; a file made before it gets the column
// from upgrade() (columns added later always follow the first version's).
struct Col
{
    Col(const char *n, const QString &t, int s = 1) : name(QString::fromLatin1(n)), type(t), since(s) {}
    Col(const QString &n, const QString &t, int s = 1) : name(n), type(t), since(s) {}
    QString name;
    QString type;
    int since = 1;
};

// `since`: the schema version that added the table; a file made before it gets the table
// from upgrade().
struct Table { QString name; QList<Col> cols; int since = 1; };

QList<Table> buildTables()
{
    QList<Table> t;
    t.append({"SShop", {{"theNum", T}, {"theName", T}, {"theType", T}, {"theStand", T}, {"theUnit", T},
                        {"theJH", NUM}, {"theXS", NUM}, {"theCB", MONEY}, {"theZK", INT},
                        {"theKCMin", MONEY}, {"theKCMax", MONEY}, {"theCD", V(20)}, {"thePH", V(20)},
                        {"MName", V(50)}, {"theCS1", V(20)}, {"theCS2", V(20)}, {"theCS3", V(20)},
                        {"thePY", T}, {"theDate", V(10)}, {"Remark", T}, {"theState", T}, {"theDel", T},
                        // Goods kept by batch (1) with their shelf life in days (0 or NULL: none).
                        {"theBatch", INT, 8}, {"theLife", INT, 8}}});
    t.append({"SType", {{"theName", T}, {"Remark", T}, {"theState", T}, {"theZK", INT}}});
    t.append({"SUnits", {{"theName", T}, {"thePro", T}, {"thePho", T}, {"theAdd", T}, {"Remark", T},
                         {"thePY", T}, {"theType", T}, {"theYS", NUM}, {"theYF", NUM},
                         {"theState", T}, {"theDel", T}}});
    t.append({"SUType", {{"theName", V(10)}}});
    // More units of a goods item besides its base unit (SShop.theUnit): each with how many
    // base units it holds (theRate), its barcode and its own prices (NULL: the base price
    // times theRate). A row with theBH 0 and theRate 1 carries the base unit's own barcode.
    t.append({"SShopUnit", {{"SID", INT}, {"theBH", INT}, {"theName", T}, {"theRate", NUM}, {"theCode", T},
                            {"theJH", NUM}, {"theXS", NUM}, {"thePF", OPT, 7}, {"theHY", OPT, 7}}, 6});
    // Price levels: a goods item's wholesale (批发价) and member (会员价) prices beside its
    // sales price, NULL when not set (the sales price serves); a larger unit's own level
    // prices are in SShopUnit.thePF / theHY.
    t.append({"SShopPrice", {{"SID", INT}, {"thePF", OPT}, {"theHY", OPT}}, 7});
    // A customer as a member or with a price level: the member card (unique among the
    // live units, empty for none), the price level ("零售价", "批发价", "会员价") and the
    // member's discount percent (100: none).
    t.append({"SMember", {{"UID", INT}, {"theCard", T}, {"theLevel", T}, {"theZK", INT}}, 7});
    // The units' opening balances (SUnits keeps only the running ones); see UnitOpenings.
    t.append({"SUnitsQC", {{"UID", INT}, {"theYS", MONEY}, {"theYF", MONEY}}, 2});
    for (const char *reg : {"SWare", "SAccount", "SStaff"})
        t.append({reg, {{"theName", T}, {"Remark", T}, {"theState", T}}});
    t.append({"SUser", {{"theName", T}, {"thePass", T}, {"Remark", T}, {"theState", T},
                        {"theCK", T}, {"theZH", T}, {"theJSR", T}, {"theSFKR", V(20)},
                        {"theM", V(2)}, {"theD", V(2)}, {"theE", V(2)}, {"theY", V(2)}}});
    t.append({"SLevel", {{"UID", INT}, {"MNum", V(3)}}});
    t.append({"SMenu", {{"MNum", V(3)}, {"MName", T}}});
    t.append({"SLCK", {{"UID", INT}, {"theName", V(20)}}});
    t.append({"SDept", {{"theName", T}, {"thePhone", T}, {"theAdd", T}, {"theGG", T}, {"theZH", T},
                        {"theSW", T}, {"theT1", V(100)}, {"theT2", V(100)}, {"theGS", V(100)},
                        {"theTX", BIT}, {"theKC", MONEY}, {"theKCMin", MONEY}, {"theKCMax", MONEY},
                        {"theJH", BIT}, {"theXS", BIT}, {"theJH1", BIT}, {"theXS1", BIT},
                        {"theCB", V(12)}, {"theFKC", BIT}, {"theCS1", V(10)}, {"theCS2", V(10)},
                        {"theCS3", V(10)}, {"theCS", BIT},
                        // Days ahead the near-expiry alarm looks (0: the default, 30).
                        {"theExpDays", INT, 8}}});
    t.append({"SDJ", {{"theName", T}}});
    t.append({"UKC", {{"WName", T}, {"SID", INT}, {"theCount", NUM}, {"theCB", MONEY}}});
    t.append({"SList", {{"theDate", V(10)}, {"theType", V(12)}, {"theNum", V(15)}, {"WName", V(20)},
                        {"SID", INT}, {"ICount", MONEY}, {"OCount", MONEY}, {"SPrice", MONEY},
                        {"WCount", MONEY}, {"UName", V(20)},
                        // The batch a movement of batch-kept goods moved (NULL: the batch without number).
                        {"thePH", T, 8}}});
    t.append({"UList", {{"theDate", V(10)}, {"theType", T}, {"theNum", V(15)}, {"theIn", NUM},
                        {"theOut", NUM}, {"MName", V(20)}, {"UName", V(20)}, {"IName", V(20)}}});
    QList<Col> ubb = {{"theDate", V(10)}};
    const auto group = [&ubb](const char *prefix, int moneyCols) {
        for (int i = 1; i <= moneyCols; ++i)
            ubb.append({QString::fromLatin1(prefix) + QString::number(i), MONEY});
        ubb.append({QString::fromLatin1(prefix) + QString::number(moneyCols + 1), INT});
    };
    group("CG", 4); group("CT", 4); group("FK", 1); group("XS", 4);
    group("XT", 4); group("SK", 1); group("BS", 2); group("BY", 2);
    t.append({"UBB", ubb});

    // Bill headers: the common columns, then those of each table in a fixed order.
    struct H { const char *name; bool ware, unit, hjsj, yf, ys, sum, fk, sk, count, dx, yc, dname; };
    const H headers[] = {
        {"UJH",   1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0},
        {"UCG_O", 1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0},
        {"UXS",   1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 1, 0},
        {"UXS_O", 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0},
        {"UDB",   1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 1},
        {"UBS",   1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0},
        {"UBY",   1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0},
        {"UCZ",   1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
        {"UFK",   0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0},
        {"USK",   0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0},
    };
    for (const H &h : headers) {
        const QString name = QString::fromLatin1(h.name);
        QList<Col> c = {{"theNum", V(15)}, {"theDate", V(10)},
                        {"myDate", V(10)},
                        {"theDel", T}, {"UName", T}, {"IName", T}, {"Remark", T}};
        if (h.ware) c.append({"WName", T});
        if (h.unit) { c.append({"UID", INT}); c.append({"MName", V(50)}); c.append({"AName", T}); }
        if (h.hjsj) { c.append({"theHJ", NUM}); c.append({"theSJ", NUM}); }
        if (h.yf) c.append({"theYF", NUM});
        if (h.ys) c.append({"theYS", NUM});
        if (h.sum) c.append({"theSum", NUM});
        if (h.fk) c.append({"theFK", NUM});
        if (h.sk) c.append({"theSK", NUM});
        if (h.count) c.append({"theCount", NUM});
        if (h.dx) c.append({"theDX", T});
        if (h.yc) c.append({"theYC", V(2)});
        if (h.dname) c.append({"DName", T});
        t.append({name, c});
    }
    for (const char *lines : {"UJH_List", "UCG_O_List", "UXS_List", "UXS_O_List", "UDB_List",
                              "UBS_List", "UBY_List", "UCZ_I_List", "UCZ_O_List"}) {
        QList<Col> c = {{"theNum", V(15)}, {"SID", INT}, {"thePrice", NUM}, {"theCount", NUM},
                        {"theSum", NUM}, {"Remark", T}, {"theBH", INT}};
        if (QLatin1String(lines) == QLatin1String("UXS_List")) {
            c.append({"theJJ", NUM});
            c.append({"theZK", INT});
        }
        // theCount and thePrice stay in the goods' base unit, so that stock, costing and
        // every report read the same figures whatever unit was keyed. The line as keyed:
        // the unit, how many base units it holds, the quantity and the price in it. Lines
        // written before units existed have theRate 0: they are in the base unit.
        c.append({"theUName", T, 6});
        c.append({"theRate", NUM, 6});
        c.append({"theUCount", NUM, 6});
        c.append({"theUPrice", NUM, 6});
        // The batch of a line of batch-kept goods: its number, production and expiry date.
        c.append({"thePH", T, 8});
        c.append({"theMade", V(10), 8});
        c.append({"theExpire", V(10), 8});
        t.append({lines, c});
    }
    // Stock-takes (库存盘点): the count of one warehouse and its lines. A line's theCount is
    // NULL until the goods is counted; theBook is the stock when the goods came on the count,
    // thePrice its cost price then. A finished count names the surplus and loss bills it made.
    t.append({"UPD", {{"theNum", V(15)}, {"theDate", V(10)}, {"WName", T}, {"UName", T}, {"IName", T},
                      {"Remark", T}, {"theState", T}, {"theStart", V(19)}, {"theEnd", V(19)}, {"FName", T},
                      {"theScope", T}, {"theBY", V(15)}, {"theBS", V(15)}}, 3});
    t.append({"UPD_List", {{"theNum", V(15)}, {"SID", INT}, {"theBook", NUM}, {"theCount", NUM},
                           {"thePrice", MONEY}, {"theBH", INT}}, 3});
    // The front desk (零售收银). A held sale (挂单): the lines of a sale put aside at the till,
    // kept until it is resumed; it posts nothing. UID is the member's unit, 0 for none.
    t.append({"URetailHold", {{"theTime", V(19)}, {"IName", T}, {"UID", INT}, {"theHJ", NUM},
                              {"theCount", NUM}}, 4});
    // A held line keeps the unit it was scanned in (theRate: base units in it; 0 or NULL
    // on lines held before units came to the till: the base unit).
    t.append({"URetailHoldLine", {{"HID", INT}, {"theBH", INT}, {"SID", INT}, {"thePrice", NUM},
                                  {"theZK", NUM}, {"theCount", NUM}, {"theSum", NUM}, {"theUName", T, 7},
                                  {"theRate", NUM, 7}}, 4});
    // A sale or refund taken at the till, by its bill number (a sales issue or a sales
    // return): the cash handed over and the change given, and the shift it belongs to (the
    // cashier and the working date).
    t.append({"URetailSale", {{"theNum", V(15)}, {"theDate", V(10)}, {"IName", T}, {"theCash", MONEY},
                              {"theChange", MONEY}}, 4});
    // A refund at the till against a sale's bill number: what each goods item of the sale
    // took back, on which sales return, so that no more comes back than was sold.
    t.append({"URetailReturn", {{"theNum", V(15)}, {"theFrom", V(15)}, {"SID", INT}, {"theCount", NUM}}, 4});
    // A cashier's shift at the till (交班): opened by the first sale or refund of the user on
    // the working date with the opening float, closed by 交班 with its figures kept; the
    // bills taken in it, and the money by method at the close.
    t.append({"URetailShift", {{"theDate", V(10)}, {"IName", T}, {"theFloat", MONEY}, {"theStart", V(19)},
                               {"theEnd", V(19)}, {"theSales", INT}, {"theReturns", INT}, {"theTotal", MONEY},
                               {"theRefund", MONEY}, {"theCash", MONEY}}, 4});
    t.append({"URetailShiftBill", {{"HID", INT}, {"theNum", V(15)}}, 4});
    t.append({"URetailShiftLine", {{"HID", INT}, {"AName", V(20)}, {"theIn", MONEY}, {"theOut", MONEY}}, 4});
    // The till's cash drawer: opened with a pulse through the receipt printer, a printer
    // queue or a device file ("打印机" / "设备文件"); theOn 0: never.
    t.append({"SCashDrawer", {{"theOn", INT}, {"theKind", T}, {"theTarget", T}}, 4});
    struct S { const char *name; const char *person; const char *date; };
    for (const S &s : {S{"UJH_FK", "theFKR", "FKDate"}, S{"UXS_O_FK", "theFKR", "FKDate"},
                       S{"UCG_O_SK", "theSKR", "SKDate"}, S{"UXS_SK", "theSKR", "SKDate"}}) {
        t.append({s.name, {{"theNum", V(15)}, {"theMoney", MONEY}, {"AName", V(20)},
                           {s.person, V(20)}, {s.date, V(10)}, {"Remark", V(50)}}});
    }
    // Stock of batch-kept goods per warehouse and batch (批号, '' for stock without one):
    // the batches of an item in a warehouse add up to its UKC stock. The dates are those of
    // the batch's first receipt ('' when not known).
    t.append({"UBatch", {{"WName", T}, {"SID", INT}, {"thePH", T}, {"theMade", V(10)}, {"theExpire", V(10)},
                         {"theCount", NUM}}, 8});
    // The books' generation, moved on by every restore and data reset (Database::booksReplaced).
    t.append({"SBookGeneration", {{"theGeneration", INT}}, 5});
    return t;
}

const QList<Table> &allTables()
{
    static const QList<Table> t = buildTables();
    return t;
}

bool isHeader(const QString &t)
{
    static const QStringList h = {"UJH", "UCG_O", "UXS", "UXS_O", "UDB", "UBS", "UBY", "UCZ", "UFK", "USK"};
    return h.contains(t);
}

} // namespace

QList<TableDef> tables()
{
    QList<TableDef> out;
    for (const Table &t : allTables()) {
        TableDef d{t.name, {QStringLiteral("ID")}, t.since, {}};
        for (const Col &c : t.cols) {
            d.columns.append(c.name);
            if (c.since > t.since)
                d.laterColumns.append(c.name);
        }
        out.append(d);
    }
    return out;
}

QStringList createStatements()
{
    QStringList out;
    for (const Table &t : allTables()) {
        QStringList cols = {Dialect::idColumn()};
        for (const Col &c : t.cols)
            cols.append(c.name + QLatin1Char(' ') + columnType(c.type));
        out.append(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", "))));
    }
    for (const IndexDef &i : indexes())
        out.append(i.statement);
    return out;
}

QList<IndexDef> indexes()
{
    QList<IndexDef> out;
    const auto idx = [&out](const QString &name, const QString &table, const QString &cols, bool unique = false) {
        out.append({name, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                              .arg(unique ? QStringLiteral("UNIQUE ") : QString(), name, table, cols)});
    };
    idx("UKC_Ware_SID", "UKC", "WName, SID", true);
    idx("UKC_SID", "UKC", "SID");
    for (const Table &t : allTables()) {
        const QString &n = t.name;
        if (isHeader(n)) {
            idx(n + "_theNum", n, "theNum", true);
            idx(n + "_theDate", n, "theDate");
            idx(n + "_myDate", n, "myDate");
            if (n != "UDB" && n != "UBS" && n != "UBY" && n != "UCZ")
                idx(n + "_UID", n, "UID");
        } else if (n == QLatin1String("UPD_List")) {
            continue;   // a count's lines: indexed below
        } else if (n.endsWith("_List") && !n.startsWith("UCZ")) {
            // A bill's lines by its number, with the goods and the figures the line lists
            // sum, so the sums of a year of lines are read from the index alone.
            idx(n + "_theNum_sums", n,
                n == "UXS_List" ? "theNum, SID, theCount, theSum, theJJ" : "theNum, SID, theCount, theSum");
            idx(n + "_SID", n, "SID");
        } else if (n.endsWith("_List")) {
            idx(n + "_theNum", n, "theNum");
            idx(n + "_SID", n, "SID");
        } else if (n.endsWith("_FK") || n.endsWith("_SK")) {
            idx(n + "_theNum", n, "theNum");
        }
    }
    idx("SList_SID", "SList", "SID, WName");
    // One goods item's ledger in the order of posting (its rows by ID) without a sort.
    idx("SList_SID_ID", "SList", Dialect::isServer() ? "SID, ID" : "SID");   // the file's index ends in its row id
    idx("SList_theDate", "SList", "theDate");
    idx("SList_theNum", "SList", "theNum");
    idx("UList_theDate", "UList", "theDate");
    idx("UList_theNum", "UList", "theNum");
    idx("SShop_theNum", "SShop", "theNum");
    idx("SShop_theDate", "SShop", "theDate");
    idx("SShop_theName", "SShop", "theName");
    idx("SShop_thePY", "SShop", "thePY");
    idx("SUnits_theName", "SUnits", "theName");
    idx("SUnitsQC_UID", "SUnitsQC", "UID", true);
    idx("SShopUnit_SID", "SShopUnit", "SID, theBH");
    idx("SShopUnit_theCode", "SShopUnit", "theCode");
    idx("SShopPrice_SID", "SShopPrice", "SID", true);
    idx("SMember_UID", "SMember", "UID", true);
    idx("SMember_theCard", "SMember", "theCard");
    idx("SLevel_UID", "SLevel", "UID, MNum");
    idx("SLCK_UID", "SLCK", "UID");
    idx("SUser_theName", "SUser", "theName");
    idx("UBB_theDate", "UBB", "theDate");
    idx("UPD_theNum", "UPD", "theNum", true);
    idx("UPD_theState", "UPD", "theState, WName");
    idx("UPD_List_theNum", "UPD_List", "theNum, SID", true);
    idx("UPD_List_SID", "UPD_List", "SID");
    idx("URetailHoldLine_HID", "URetailHoldLine", "HID, theBH");
    idx("URetailSale_theNum", "URetailSale", "theNum", true);
    idx("URetailSale_shift", "URetailSale", "IName, theDate");
    idx("URetailReturn_theFrom", "URetailReturn", "theFrom, SID");
    idx("URetailShift_user", "URetailShift", "IName, theDate");
    idx("URetailShiftBill_HID", "URetailShiftBill", "HID, theNum");
    idx("URetailShiftLine_HID", "URetailShiftLine", "HID");
    idx("UBatch_Ware_SID_PH", "UBatch", "WName, SID, thePH", true);
    idx("UBatch_SID", "UBatch", "SID, theExpire");
    // The batches holding stock, a small part of the batch rows of years of receipts. The
    // index holds every column the batch reads need: the batches an issue is taken from by
    // warehouse and goods, and the near-expiry list by a walk of the index alone. A movement
    // rewrites its entry anyway, as it changes the quantity the index is bounded by.
    out.append({QStringLiteral("UBatch_held"),
                QStringLiteral("CREATE INDEX UBatch_held ON UBatch (WName, SID, theExpire, thePH, theMade, theCount)"
                               " WHERE theCount > 0")});
    return out;
}

void insertInitialRows()
{
    for (const char *name : {"采购入库单", "采购退货单", "付款单", "销售出库单", "销售退货单", "收款单",
                             "商品报损单", "商品报溢单", "商品调拨单", "商品拆装单"})
        Sql::exec("INSERT INTO SDJ (theName) VALUES (?)", {QString::fromUtf8(name)});

    const QString on = QStringLiteral("启用");
    Sql::exec("INSERT INTO SAccount (theName, Remark, theState) VALUES (?, '', ?)", {QStringLiteral("现金"), on});
    Sql::exec("INSERT INTO SStaff (theName, Remark, theState) VALUES (?, '', ?)", {QStringLiteral("掌柜"), on});
    Sql::exec("INSERT INTO SStaff (theName, Remark, theState) VALUES (?, '', ?)", {QStringLiteral("店小二"), on});
    Sql::exec("INSERT INTO SWare (theName, Remark, theState) VALUES (?, '', ?)", {QStringLiteral("商品仓库"), on});
    for (const char *type : {"两者皆是", "供应商", "客户"})
        Sql::exec("INSERT INTO SUType (theName) VALUES (?)", {QString::fromUtf8(type)});

    Sql::exec("INSERT INTO SDept (theName, thePhone, theAdd, theGG, theZH, theSW, theT1, theT2, theGS, "
              "theTX, theKC, theKCMin, theKCMax, theJH, theXS, theJH1, theXS1, theCB, theFKC, "
              "theCS1, theCS2, theCS3, theCS) "
              "VALUES (?, ?, ?, '', '', '', '', '', '', 0, 0, 0, 1000, 0, 0, 1, 1, ?, 0, ?, ?, ?, 0)",
              {QStringLiteral("禾岚示范商店"),
               QStringLiteral("电话：0000-0000000  地址：请在“本店信息”中填写本店地址  本月全场满百送十"),
               QStringLiteral("开户银行及账号：请在“本店信息”中填写    经手人签字：_____________"),
               QStringLiteral("采购单价"), QStringLiteral("产品批号"), QStringLiteral("生产日期"),
               QStringLiteral("有效期至")});

    Sql::exec("INSERT INTO SUser (theName, thePass, theState, Remark, theCK, theZH, theJSR, theSFKR, "
              "theM, theD, theE, theY) VALUES (?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, '')",
              {QStringLiteral("系统管理员"), PasswordHash::hash(QString()), on, QStringLiteral("商品仓库"),
               QStringLiteral("现金"), QStringLiteral("店小二"), QStringLiteral("掌柜"),
               QStringLiteral("是"), QStringLiteral("是"), QStringLiteral("是")});

    for (const MenuItemDef &m : MenuCatalogue::codedItems())
        Sql::exec("INSERT INTO SMenu (MNum, MName) VALUES (?, ?)", {m.mnum, MenuCatalogue::menuName(m.caption)});

    QSqlQuery q = Sql::exec("SELECT MNum FROM SMenu ORDER BY ID");
    QStringList codes;
    while (q.next())
        codes.append(q.value(0).toString());
    for (const QString &code : codes)
        Sql::exec("INSERT INTO SLevel (UID, MNum) VALUES (1, ?)", {code});
}

namespace {

QList<Table> missingTables()
{
    const QStringList present = Database::connection().tables();
    QList<Table> out;
    for (const Table &t : allTables())
        if (t.since > 1 && !present.contains(t.name, Qt::CaseInsensitive))
            out.append(t);
    return out;
}

// Catalogue rows added to the menu since the file was made.
QList<MenuItemDef> missingMenuRows()
{
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT MNum FROM SMenu"));
    QSet<QString> present;
    while (q.next())
        present.insert(q.value(0).toString());
    QList<MenuItemDef> out;
    for (const MenuItemDef &m : MenuCatalogue::codedItems())
        if (!present.contains(m.mnum))
            out.append(m);
    return out;
}

// Columns added to tables the file already has: "ALTER TABLE ... ADD COLUMN" statements.
QStringList missingColumns(const QList<Table> &missingTables)
{
    QSqlError error;
    const QHash<QString, QStringList> present = Dialect::tableColumns(Database::connection(), &error);
    if (error.isValid())
        throw DbError(error.text());
    QStringList out;
    for (const Table &t : allTables()) {
        if (std::any_of(missingTables.cbegin(), missingTables.cend(),
                        [&t](const Table &m) { return m.name == t.name; }))
            continue;
        const QStringList have = present.value(t.name.toLower());
        for (const Col &c : t.cols)
            if (c.since > 1 && !have.contains(c.name.toLower()))
                out.append(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t.name, c.name, columnType(c.type)));
    }
    return out;
}

} // namespace

void upgrade()
{
    if (missingTables().isEmpty() && missingMenuRows().isEmpty() && missingColumns({}).isEmpty())
        return;
    TransactionGuard guard;
    // Asked again inside the write transaction: a second workstation opening the same old
    // file waits for it and then finds the tables and columns the first one added.
    const QList<Table> missing = missingTables();
    const QStringList columns = missingColumns(missing);
    // New menu rows join the catalogue, and the administrator holds them at once: the
    // other users get them from the rights window like any other row.
    for (const MenuItemDef &m : missingMenuRows()) {
        Sql::exec(QStringLiteral("INSERT INTO SMenu (MNum, MName) VALUES (?, ?)"),
                  {m.mnum, MenuCatalogue::menuName(m.caption)});
        Sql::exec(QStringLiteral("INSERT INTO SLevel (UID, MNum) SELECT ID, ? FROM SUser WHERE theName = ?"),
                  {m.mnum, QStringLiteral("系统管理员")});
    }
    for (const Table &t : missing) {
        const QString table = QStringLiteral("CREATE TABLE %1 (").arg(t.name);
        const QString index = QStringLiteral(" ON %1 (").arg(t.name);
        for (const QString &statement : createStatements())
            if (statement.startsWith(table) || statement.contains(index))
                Sql::exec(statement);
        if (t.name == QLatin1String("SUnitsQC"))
            UnitOpenings::deriveMissing();
    }
    for (const QString &statement : columns)
        Sql::exec(statement);
    if ((!missing.isEmpty() || !columns.isEmpty()) && Database::connection().driverName() == QLatin1String("QSQLITE"))
        Sql::exec(QStringLiteral("PRAGMA user_version=%1").arg(Version));
    guard.commit();
}

} // namespace Schema
