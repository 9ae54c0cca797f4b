/*
 * Builds the export table once, from a constant array of text rows. build parses each Row into an
 * ExportParams: the comma-separated captions, widths, text fields and totals, plus the
 * space-separated option words. table() keeps the parsed list in a function-local static that is
 * filled on first use. find and windows read only that cache. columnOf maps a list field to its
 * sheet column, counting column A as 0.
 */
#include "spreadsheet/export_params.h"

namespace {

// One table row as it is written below. Captions are separated by ","; "月份=日期" is a
// caption with another source field, "*" the list's own first column, a trailing "$" a
// cost figure. Widths start at column A.
struct Row
{
    const char *window;
    const char *suffix;
    const char *captions;
    // The first entry is column A's width, and the rest go to the captions in order.
    const char *widths;
    // Matched against each column's field, the part after any '=', not its caption.
    const char *text;
    // When empty, there is no totals row, unless the options hold balance.
    const char *totals;
    const char *options;   // any of: notCentredA notCentredTotal portrait footer2 hideEFG balance card
};

// Width lists shared by rows with the same layout. JH_M_W has 14 entries: column A plus the 13
// captions of TfrmJH_M and TfrmXS_M.
const char *const JH_M_W = "4,10,12,18,12,12,18,10,10,8,8,8,8,10";
const char *const CG_O_M_W = "4,10,12,18,12,12,18,10,10,8,8,8,8,16";
const char *const DB_M_W = "4,10,12,12,12,12,12,42";
const char *const BS_M_W = "4,10,12,12,12,12,54";
const char *const FK_M1_W = "4,10,12,30,10,10,10,10,20";
const char *const JH_MX_W = "4,10,12,18,12,12,18,12,18,12,8,8,8,8,8,8,8,8";
const char *const JH_FKQ_W = "4,10,12,18,12,12,18,8,8,8,8,8,8,8,8";
const char *const YF_W = "4,30,12,20,20,22,8";
// BB_W gives widths only to A and the date column, so every period column after it gets -1, the
// default width.
const char *const BB_W = "4,8";
const char *const BB_CG_W = "4,20,8,8";
// The period reports' columns after the date.
#define BB_COLUMNS                                                                                     \
    ",采购合计,采购实付,采购应付,采购数量,采购单,采退合计,采退实收,采退应收,采退数量,采退单,付款金额,付款单," \
    "销售合计,销售实收,销售应收,销售数量,销售单,销退合计,销退实付,销退应付,销退数量,销退单,收款金额,收款单," \
    "报损合计,报损数量,报损单,报溢合计,报溢数量,报溢单"

// BB_COLUMNS begins with a comma, so "月份=日期" BB_COLUMNS concatenates into one caption list with
// the date column first. find returns the first row whose window matches.
const Row rows[] = {
    {"TfrmJH_M", "采购入库表",
     "采购日期,单号,供应商,联系人,联系电话,地址,合计金额,付款金额,应付金额,仓库名称,经手人,录入人,备注", JH_M_W,
     "采购日期", "合计金额,付款金额,应付金额", ""},
    {"TfrmXS_M", "销售表",
     "销售日期,单号,客户名称,联系人,联系电话,地址,合计金额,收款金额,应收金额,仓库名称,经手人,录入人,备注", JH_M_W,
     "销售日期", "合计金额,收款金额,应收金额", ""},
    {"TfrmCG_O_M", "采购退货表",
     "退货日期,单号,供应商,联系人,联系电话,地址,合计金额,收款金额,应收金额,仓库名称,经手人,录入人,备注", CG_O_M_W,
     "退货日期", "合计金额,收款金额,应收金额", ""},
    {"TfrmXS_O_M", "销售退货表",
     "退货日期,单号,客户名称,联系人,联系电话,地址,合计金额,付款金额,应付金额,仓库名称,经手人,录入人,备注", CG_O_M_W,
     "退货日期", "合计金额,付款金额,应付金额", ""},
    {"TfrmDB_M", "商品调拨表", "调拨日期,单号,调出仓库,调入仓库,经手人,录入人,备注", DB_M_W, "", "", "notCentredA"},
    {"TfrmBS_M", "商品报损表", "报损日期,单号,仓库名称,经手人,录入人,备注", BS_M_W, "报损日期", "", "notCentredA"},
    {"TfrmBY_M", "商品报溢表", "报溢日期,单号,仓库名称,经手人,录入人,备注", BS_M_W, "报溢日期", "", ""},
    {"TfrmCZ_M", "商品拆装表", "拆装日期,单号,出库仓库,入库仓库,经手人,录入人,备注", DB_M_W, "", "", ""},
    {"TfrmFK_M1", "付款表", "付款日期,单号,供应商,付款金额,付款方式,经手人,录入人,备注", FK_M1_W, "", "付款金额", ""},
    {"TfrmSK_M1", "收款表", "收款日期,单号,客户名称,收款金额,收款方式,经手人,录入人,备注", FK_M1_W, "", "收款金额", ""},
    {"TfrmJH_MX", "采购入库明细表",
     "采购日期,单号,供应商,联系人,联系电话,地址,商品编码,商品名称,规格,单位,单价,数量,金额,仓库名称,经手人,录入人,备注",
     JH_MX_W, "采购日期,商品编码", "数量,金额", "hideEFG"},
    {"TfrmXS_MX", "销售出库明细表",
     "销售日期,单号,客户名称,联系人,联系电话,地址,商品编码,商品名称,规格型号,单位,销售单价,折扣,数量,金额,成本$,利润$,"
     "仓库名称,经手人,录入人,备注",
     "4,10,12,16,12,12,16,12,18,8,6,6,4,6,8,6,6,8,8,8,8", "销售日期,商品编码", "数量,金额,成本,利润", "hideEFG"},
    {"TfrmCG_O_MX", "采购退货明细表",
     "退货日期,单号,供应商,联系人,联系电话,地址,商品编码,商品名称,规格,单位,单价,数量,金额,仓库名称,经手人,录入人,备注",
     JH_MX_W, "退货日期,商品编码", "数量,金额", "hideEFG"},
    {"TfrmXS_O_MX", "销售退货明细表",
     "退货日期,单号,客户名称,联系人,联系电话,地址,商品编码,商品名称,规格型号,单位,单价,数量,金额,仓库名称,经手人,录入人,备注",
     JH_MX_W, "退货日期,商品编码", "数量,金额", "hideEFG"},
    {"TfrmDB_MX", "商品调拨明细表", "调拨日期,单号,调出仓库,调入仓库,商品编码,商品名称,规格型号,单位,单价,数量,金额,经手人,备注",
     "4,8,10,8,8,10,14,6,6,6,6,8,8,8", "商品编码", "数量,金额", "notCentredA notCentredTotal"},
    {"TfrmBS_MX", "商品报损明细表", "报损日期,单号,仓库名称,商品编码,商品名称,规格型号,单位,单价,数量,金额,经手人,录入人,备注",
     "4,10,12,12,12,22,8,6,6,6,8,8,8,8", "报损日期,商品编码", "数量,金额", ""},
    {"TfrmBY_MX", "商品报溢明细表", "报溢日期,单号,仓库名称,商品编码,商品名称,规格型号,单位,单价,数量,金额,经手人,录入人,备注",
     "4,10,12,12,12,22,8,6,6,8,8,8,8,8", "报溢日期,商品编码", "数量,金额", ""},
    {"TfrmShop_M", "商品表", "商品编码,商品分类,商品名称,规格型号,单位,采购单价,销售单价,备注,状态,批发价,会员价",
     "4,16,12,30,12,6,8,8,14,4,8,8",
     "商品编码", "", "footer2"},
    {"TfrmUnits_M", "往来单位表", "单位类型,单位名称,联系人,联系电话,地址,备注,状态,会员卡号,价格等级,会员折扣",
     "4,10,30,12,20,20,14,6,14,8,8", "会员卡号", "", ""},
    {"TfrmKC", "商品库存表", "仓库名称,商品编码,商品分类,商品名称,规格型号,单位,库存数量,成本单价$,金额$,供应商,备注",
     "4,8,12,10,26,10,6,8,6,8,10,6", "商品编码", "库存数量,金额", "footer2"},
    {"TfrmBatchStock", "批次库存表",
     "仓库名称,商品编码,商品分类,商品名称,规格型号,单位,批号,生产日期,有效期至,剩余天数,库存数量,成本单价$,金额$",
     "4,8,12,10,24,10,6,12,10,10,8,8,8,10", "商品编码,批号,生产日期,有效期至", "库存数量,金额", "footer2"},
    {"TfrmList", "资金流动日志表", "营业日期,日志类型,单号,收入金额,支出金额,收付款方式,收付款人,录入人", "4,10,30,12,12,12,12,12,12",
     "营业日期", "收入金额,支出金额", "balance notCentredTotal"},
    {"TfrmSList", "商品流动表", "营业日期,录入人,仓库名称,操作事件,单号,入库数量,出库数量,单价,库存数量",
     "4,8,12,12,12,12,12,12,12,12", "", "", "card notCentredA footer2"},
    {"TfrmUnits_YF", "应付表", "单位名称,联系人,联系电话,地址,备注,应付金额", YF_W, "", "应付金额", ""},
    {"TfrmUnits_YS", "应收表", "单位名称,联系人,联系电话,地址,备注,应收金额", YF_W, "", "应收金额", ""},
    {"TfrmBB_D", "日报表", "日期" BB_COLUMNS, BB_W, "", "", ""},
    {"TfrmBB_M", "月报表", "月份=日期" BB_COLUMNS, BB_W, "日期", "", ""},
    {"TfrmBB_Y", "年报表", "年份=日期" BB_COLUMNS, BB_W, "", "", ""},
    {"TfrmJH_FKQ", "采购入库付款表",
     "采购日期,单号,供应商,联系人,联系电话,地址,仓库名称,经手人,录入人,付款日期,付款金额,付款方式,付款人,备注", JH_FKQ_W,
     "采购日期,付款日期", "付款金额", ""},
    {"TfrmCG_O_SKQ", "采购退货收款表",
     "退货日期,单号,供应商,联系人,联系电话,地址,仓库名称,经手人,录入人,收款日期,收款金额,收款方式,收款人,备注", JH_FKQ_W,
     "退货日期,收款日期", "收款金额", ""},
    {"TfrmXS_SKQ", "销售出库收款表",
     "销售日期,单号,客户名称,联系人,联系电话,地址,仓库名称,经手人,录入人,收款日期,收款金额,收款方式,收款人,备注", JH_FKQ_W,
     "销售日期,收款日期", "收款金额", ""},
    {"TfrmXS_O_FKQ", "销售退货付款表",
     "退货日期,单号,客户名称,联系人,联系电话,地址,仓库名称,经手人,录入人,付款日期,付款金额,付款方式,付款人,备注", JH_FKQ_W,
     "退货日期,付款日期", "付款金额", ""},
    {"TfrmStockTakeManage", "库存盘点表",
     "盘点日期,单号,状态,仓库名称,开始时间,结束时间,经手人,录入人,商品数,未盘点,盘盈数量,盘盈金额$,盘亏数量,盘亏金额$,报溢单号,"
     "报损单号,盘点范围,备注",
     "4,10,15,7,10,18,18,8,8,7,7,9,10,9,10,15,15,24,16", "盘点日期",
     "盘盈数量,盘盈金额,盘亏数量,盘亏金额", ""},
    {"TfrmRetailShifts", "交班记录表", "营业日期,收银员,开始时间,交班时间,销售笔数,退货笔数,销售金额,退款金额,备用金,应有现金",
     "4,10,10,18,18,8,8,10,10,10,10", "营业日期", "销售笔数,退货笔数,销售金额,退款金额,应有现金", ""},
    {"TfrmBB_CG", "采购入库统计表", "*,数量,金额", BB_CG_W, "", "", "portrait"},
    {"TfrmBB_CT", "采购退货统计表", "*,数量,金额", BB_CG_W, "", "", "portrait"},
    {"TfrmBB_XS", "销售出库统计表", "*,数量,金额", BB_CG_W, "", "", "portrait"},
    {"TfrmBB_XT", "销售退货统计表", "*,数量,金额", BB_CG_W, "", "", "portrait"},
};

// SkipEmptyParts turns an empty string into an empty list, which is how "" means "none" for text,
// totals and options.
QStringList split(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

ExportParams build(const Row &row)
{
    ExportParams p;
    // Window names and option words are plain ASCII here. Captions and titles are UTF-8.
    p.window = QString::fromLatin1(row.window);
    p.suffix = QString::fromUtf8(row.suffix);
    const QStringList options = QString::fromLatin1(row.options).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList text = split(row.text);
    const QStringList captions = split(row.captions);
    const QStringList widths = split(row.widths);
    // value(0) yields an empty string when widths is empty, and that converts to 0.
    p.widthA = widths.value(0).toDouble();
    // i counts from 0 at column B. Width i+1 therefore skips A's entry, and i values 3 to 5 are
    // columns E to G.
    for (int i = 0; i < captions.size(); ++i) {
        ExportColumn c;
        QString caption = captions.at(i);
        // The '$' is stripped before the '=' split and the text lookup. So "金额$" gives field 金额,
        // which TfrmKC's totals "库存数量,金额" can name.
        if (caption.endsWith(QLatin1Char('$'))) {
            c.cost = true;
            caption.chop(1);
        }
        // For "月份=日期", eq is 2, so the caption is "月份" and the field is "日期". Without an '=', both
        // are the whole caption.
        const int eq = caption.indexOf(QLatin1Char('='));
        c.caption = eq < 0 ? caption : caption.left(eq);
        c.field = eq < 0 ? caption : caption.mid(eq + 1);
        // "*" clears both caption and field, marking the list's own first column.
        if (c.caption == QLatin1String("*"))
            c.caption = c.field = QString();
        // Captions beyond the width list get -1. For TfrmBB_D, only "日期" gets width 8.
        c.width = i + 1 < widths.size() ? widths.at(i + 1).toDouble() : -1;
        // The match is by field, so TfrmBB_M's text "日期" marks the "月份=日期" column.
        c.text = text.contains(c.field);
        // The contact columns E, F and G of the line details are written but hidden.
        c.hidden = options.contains(QLatin1String("hideEFG")) && i >= 3 && i <= 5;
        p.columns.append(c);
    }
    // balance wins over a totals list: TfrmList has both and gets Balance. *row.totals is non-zero
    // exactly when the totals string is non-empty.
    p.totals = options.contains(QLatin1String("balance")) ? ExportParams::Totals::Balance
               : *row.totals                              ? ExportParams::Totals::ColumnSums
                                                          : ExportParams::Totals::None;
    // Filled in every mode, so Balance rows still carry the income and expense fields.
    p.totalFields = split(row.totals);
    // These three flags default to true and are turned off only by their option word.
    p.centreA = !options.contains(QLatin1String("notCentredA"));
    p.centreTotal = !options.contains(QLatin1String("notCentredTotal"));
    p.landscape = !options.contains(QLatin1String("portrait"));
    p.footerName = options.contains(QLatin1String("footer2")) ? QStringLiteral("禾岚进销存软件")
                                                              : QStringLiteral("禾岚进销存");
    p.goodsCard = options.contains(QLatin1String("card"));
    return p;
}

const QList<ExportParams> &table()
{
    // The lambda runs once, on the first call. C++ initialises a function-local static only once,
    // even with concurrent callers.
    static const QList<ExportParams> all = [] {
        QList<ExportParams> out;
        for (const Row &r : rows)
            out.append(build(r));
        return out;
    }();
    return all;
}
} // namespace

// i + 1 accounts for column A, so the first caption's field gives 1 (B) and an absent field gives
// -1. A "*" column has an empty field and matches "".
int ExportParams::columnOf(const QString &field) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field == field)
            return i + 1;
    return -1;
}

const ExportParams *ExportParams::find(const QString &window)
{
    // The returned pointer points into the static list and stays valid until the program ends.
    for (const ExportParams &p : table())
        if (p.window == window)
            return &p;
    return nullptr;
}

QStringList ExportParams::windows()
{
    QStringList out;
    for (const ExportParams &p : table())
        out.append(p.window);
    return out;
}
