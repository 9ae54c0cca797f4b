/*
 * Builds the main menu once, on the first call to menus(), as seven top menus whose items are made
 * by four small helpers, one per item kind; codedItems(), find() and the main window read that one
 * table, and toolButtons() is a separate fixed list that points into it by component name. The
 * helpers read codes and component names as Latin-1 and captions as UTF-8. Because both tables are
 * function-local statics that are never changed after they are built, the references and pointers
 * handed out stay valid for the rest of the run.
 */
#include "storage/menu_catalogue.h"

namespace MenuCatalogue {

namespace {
using K = MenuItemDef::Kind;

// An item that opens the window class `window`; the caption is UTF-8 because it holds Chinese
// text.
MenuItemDef d(const char *mnum, const char *item, const char *caption, const char *window)
{ return {QString::fromLatin1(mnum), QString::fromLatin1(item), QString::fromUtf8(caption), K::Dialog, QString::fromLatin1(window)}; }
// Same as d() but of kind List, for the item that opens a list window.
MenuItemDef l(const char *mnum, const char *item, const char *caption, const char *window)
{ return {QString::fromLatin1(mnum), QString::fromLatin1(item), QString::fromUtf8(caption), K::List, QString::fromLatin1(window)}; }
// A separator has "-" as its caption and no window; it still takes a code, so the positions after
// it count it.
MenuItemDef s(const char *mnum, const char *item)
{ return {QString::fromLatin1(mnum), QString::fromLatin1(item), QStringLiteral("-"), K::Separator, {}}; }
// An item with a caption and no window class.
MenuItemDef a(const char *mnum, const char *item, const char *caption)
{ return {QString::fromLatin1(mnum), QString::fromLatin1(item), QString::fromUtf8(caption), K::Action, {}}; }

// The order of the rows is their code order: within each menu the codes rise, and their first
// digit is the menu's index, so codedItems() gets MNum order without sorting.
QList<TopMenuDef> build()
{
    QList<TopMenuDef> m;
    // Menu index 0, so its codes run from "000"; the row without a code sits between "010" and
    // "011" without taking a position.
    m.append({QStringLiteral("N1"), QStringLiteral("文件【&F】"), {
        d("000", "B2", "本店信息 &D", "TfrmDept"),
        d("001", "N16", "仓库设置 &S", "TfrmWare"),
        d("002", "N37", "收付款方式设置 &M", "TfrmAccount"),
        s("003", "N51"),
        d("004", "N48", "用户管理 &U", "TfrmUser"),
        d("005", "Y1", "经手人管理 &J", "TfrmStaff"),
        s("006", "N54"),
        d("007", "N5", "修改密码 &P", "TfrmCPass"),
        s("008", "N55"),
        d("009", "N52", "数据备份 &B", "TfrmBackup"),
        d("010", "N53", "数据恢复 &R", "TfrmRecover"),
        // No code of its own: shown to the users who may back up (see TfrmMain::applyRights).
        d("", "N77", "数据检查 &K", "TfrmCheck"),
        d("011", "C1", "数据清空 &C", "TfrmClean"),
        s("012", "N56"),
        d("013", "N9", "更换背景 &I", "TfrmBImage"),
        s("014", "N57"),
        a("015", "N8", "退出 &X"),
    }});
    m.append({QStringLiteral("H3"), QStringLiteral("采购【&C】"), {
        d("100", "N6", "采购入库单 &A", "TfrmJH_In"),
        l("101", "N7", "采购入库管理 &B", "TfrmJH_M"),
        l("102", "N36", "采购入库明细查询 &C", "TfrmJH_MX"),
        l("103", "D2", "采购入库付款查询 &D", "TfrmJH_FKQ"),
        s("104", "N17"),
        d("105", "N38", "采购退货单 &E", "TfrmCG_O_In"),
        l("106", "N39", "采购退货管理 &F", "TfrmCG_O_M"),
        l("107", "N4", "采购退货明细查询 &G", "TfrmCG_O_MX"),
        l("108", "N11", "采购退货收款查询 &H", "TfrmCG_O_SKQ"),
    }});
    m.append({QStringLiteral("N10"), QStringLiteral("销售【&X】"), {
        d("200", "N26", "销售出库单 &A", "TfrmXS_In"),
        l("201", "M1", "销售出库管理 &B", "TfrmXS_M"),
        l("202", "N32", "销售出库明细查询 &C", "TfrmXS_MX"),
        l("203", "D1", "销售出库收款查询 &D", "TfrmXS_SKQ"),
        s("204", "N27"),
        d("205", "N43", "销售退货单 &E", "TfrmXS_O_In"),
        l("206", "N44", "销售退货管理 &F", "TfrmXS_O_M"),
        l("207", "N46", "销售退货明细查询 &G", "TfrmXS_O_MX"),
        l("208", "N69", "销售退货付款查询 &H ", "TfrmXS_O_FKQ"),
        // Rows added after the first catalogue follow its rows.
        s("209", "N81"),
        d("210", "N82", "零售收银 &R", "TfrmRetail"),
    }});
    m.append({QStringLiteral("B1"), QStringLiteral("商品【&S】"), {
        d("300", "N13", "商品分类 &A", "TfrmSType"),
        s("301", "N30"),
        d("302", "N28", "商品录入 &B", "TfrmShop_In"),
        d("303", "N2", "商品导入 &C", "TfrmShop_D"),
        l("304", "N15", "商品管理 &D", "TfrmShop_M"),
        s("305", "N34"),
        d("306", "N25", "商品调拨单 &E", "TfrmDB_In"),
        l("307", "N33", "商品调拨管理 &F", "TfrmDB_M"),
        l("308", "N50", "商品调拨明细 &G", "TfrmDB_MX"),
        s("309", "N35"),
        d("310", "N45", "商品报损单 &H", "TfrmBS_In"),
        l("311", "N47", "商品报损管理 &I", "TfrmBS_M"),
        l("312", "N49", "商品报损明细 &J", "TfrmBS_MX"),
        s("313", "N58"),
        d("314", "N62", "商品报溢单 &K", "TfrmBY_In"),
        l("315", "N63", "商品报溢管理 &L", "TfrmBY_M"),
        l("316", "N64", "商品报溢明细 &M", "TfrmBY_MX"),
        s("317", "N61"),
        d("318", "N59", "商品拆装单 &N", "TfrmCZ_In"),
        l("319", "N60", "商品拆装管理 &O", "TfrmCZ_M"),
        // Rows added after the first catalogue: they follow its rows, so that the codes of
        // the rows before them never change.
        s("320", "N78"),
        d("321", "N79", "库存盘点单 &P", "TfrmStockTake"),
        l("322", "N80", "库存盘点管理 &Q", "TfrmStockTakeManage"),
    }});
    m.append({QStringLiteral("S1"), QStringLiteral("往来单位【&W】"), {
        d("400", "N19", "往来单位录入 &A", "TfrmUnits_In"),
        d("401", "N3", "往来单位导入 &B", "TfrmUnits_D"),
        l("402", "N20", "往来单位管理 &C", "TfrmUnits_M"),
        s("403", "N40"),
        l("404", "N22", "应收查询 &D", "TfrmUnits_YS"),
        l("405", "N23", "应付查询 &E", "TfrmUnits_YF"),
        s("406", "N14"),
        d("407", "N18", "付款单录入 &F", "TfrmFK_In"),
        l("408", "N21", "付款单管理 &G", "TfrmFK_M1"),
        s("409", "N24"),
        d("410", "N29", "收款单录入 &H", "TfrmSK_In"),
        l("411", "N70", "收款单管理 &I", "TfrmSK_M1"),
    }});
    // Both "513" and "514" open the same window class, so only their item names tell them apart.
    m.append({QStringLiteral("N12"), QStringLiteral("报表中心【&R】"), {
        l("500", "Q1", "商品库存查询 &A", "TfrmKC"),
        l("501", "N31", "资金流动日志 &B", "TfrmList"),
        s("502", "N66"),
        l("503", "N67", "日报表 &C", "TfrmBB_D"),
        l("504", "N68", "月报表 &D", "TfrmBB_M"),
        l("505", "E1", "年报表 &E", "TfrmBB_Y"),
        s("506", "N71"),
        l("507", "N72", "采购入库统计 &F", "TfrmBB_CG"),
        l("508", "N73", "采购退货统计 &G", "TfrmBB_CT"),
        s("509", "N74"),
        l("510", "N75", "销售出库统计 &H", "TfrmBB_XS"),
        l("511", "N76", "销售退货统计 &I", "TfrmBB_XT"),
        // Rows added after the first catalogue follow its rows.
        s("512", "N83"),
        l("513", "N84", "批次库存查询 &J", "TfrmBatchStock"),
        l("514", "N85", "近效期预警 &K", "TfrmBatchStock"),
    }});
    // No row here has a code, so codedItems() leaves this whole menu out, while find() still
    // reaches its rows.
    m.append({QStringLiteral("H1"), QStringLiteral("帮助【&H】"), {
        a("", "H2", "帮助 &H"),
        s("", "N41"),
        a("", "W1", "禾岚网站 &W"),
        s("", "N65"),
        d("", "A2", "关于... &A", "TfrmAbout"),
    }});
    return m;
}
} // namespace

// The static is built once, and C++ makes its first initialisation thread-safe, so the table is
// never rebuilt.
const QList<TopMenuDef> &menus()
{
    static const QList<TopMenuDef> m = build();
    return m;
}

// Returns copies of the items that have a code, in table order. This drops every help-menu row and
// the uncoded row in the first menu.
QList<MenuItemDef> codedItems()
{
    QList<MenuItemDef> out;
    for (const TopMenuDef &top : menus())
        for (const MenuItemDef &i : top.items)
            if (!i.mnum.isEmpty())
                out.append(i);
    return out;
}

// A linear search through the items of every menu, help included, that returns the first item with
// that name. A top menu's own name, such as "N1", is not searched, so it gives nullptr, as any
// unknown name does.
const MenuItemDef *find(const QString &item)
{
    for (const TopMenuDef &top : menus())
        for (const MenuItemDef &i : top.items)
            if (i.item == item)
                return &i;
    return nullptr;
}

// For example, "仓库设置 &S" has its blank at index 4 and gives its first five characters, "仓库设置 ". A
// caption without a blank, such as "-", comes back whole.
QString menuName(const QString &caption)
{
    const int blank = caption.indexOf(QLatin1Char(' '));
    return blank < 0 ? caption : caption.left(blank + 1);
}

// Each button's item, from "N6" to "N8", is the name of a row in the menu table above, so find()
// resolves it. The third field is an icon name.
const QList<ToolButtonDef> &toolButtons()
{
    static const QList<ToolButtonDef> b = {
        {QStringLiteral("采购入库"), QStringLiteral("N6"), QStringLiteral("purchase")},
        {QStringLiteral("采购退货"), QStringLiteral("N38"), QStringLiteral("purchase_return")},
        {QStringLiteral("销售出库"), QStringLiteral("N26"), QStringLiteral("sales")},
        {QStringLiteral("销售退货"), QStringLiteral("N43"), QStringLiteral("sales_return")},
        {QStringLiteral("零售收银"), QStringLiteral("N82"), QStringLiteral("retail")},
        {QStringLiteral("商品录入"), QStringLiteral("N28"), QStringLiteral("goods")},
        {QStringLiteral("商品调拨"), QStringLiteral("N25"), QStringLiteral("transfer")},
        {QStringLiteral("商品报损"), QStringLiteral("N45"), QStringLiteral("loss")},
        {QStringLiteral("商品报溢"), QStringLiteral("N62"), QStringLiteral("surplus")},
        {QStringLiteral("商品拆装"), QStringLiteral("N59"), QStringLiteral("assembly")},
        {QStringLiteral("应收查询"), QStringLiteral("N22"), QStringLiteral("receivable")},
        {QStringLiteral("应付查询"), QStringLiteral("N23"), QStringLiteral("payable")},
        {QStringLiteral("库存报表"), QStringLiteral("Q1"), QStringLiteral("stock")},
        {QStringLiteral("帮助"), QStringLiteral("H2"), QStringLiteral("help")},
        {QStringLiteral("退出"), QStringLiteral("N8"), QStringLiteral("exit")},
    };
    return b;
}

} // namespace MenuCatalogue
