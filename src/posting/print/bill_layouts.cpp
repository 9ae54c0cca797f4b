/*
 * Builds the page layouts of each bill kind, and of goods labels, as ReportLayout values for a
 * renderer; nothing is printed here. Each public function reads the bill header and its lines
 * through PrintData. It fills the page header rows, one or more tables with a totals row, and the
 * footer, and bills end with the shop's free lines. All goods bills share goodsBill, steered by a
 * GoodsBill description whose labels and field names differ by side. Money bills and settlement
 * lists each use one builder switched by a flag.
 */
#include "posting/print/bill_layouts.h"
#include "posting/print/print_data.h"
#include "posting/print/print_format.h"

#include <numeric>

namespace BillLayouts {

namespace {

using PrintData::Record;

const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment kCentre = Qt::AlignCenter;

// A null field gives an empty text, so the cell shows its label alone.
QString text(const Record &r, const char *name)
{
    const QVariant v = r.value(QString::fromLatin1(name));
    return v.isNull() ? QString() : v.toString();
}

// Unlike text(), the value is formatted as money by PrintFormat.
QString money(const Record &r, const char *name)
{
    return PrintFormat::money(r.value(QString::fromLatin1(name)));
}

// Label and value are joined with no separator, so each label carries its own "：". The width is
// passed through unchanged; 0 is the default.
ReportCell cell(const QString &label, const QString &value, double width = 0)
{
    return {label + value, width, kLeft};
}

ReportRow row(const QList<ReportCell> &cells)
{
    ReportRow r;
    r.cells = cells;
    return r;
}

// A new A4 layout titled with the shop name followed directly by the bill title.
ReportLayout a4(int billType, const QString &fileName, const Record &unit)
{
    ReportLayout l;
    l.fileName = fileName;
    l.title = text(unit, "theName") + PrintData::billTitle(billType);
    return l;
}

// The five free lines of the shop row, one per row across the page.
void addShopLines(ReportLayout &l, const Record &unit)
{
    // Each field gets its own footer row even when it is empty, so every layout that calls this
    // ends with these five rows.
    for (const char *f : {"thePhone", "theAdd", "theGG", "theZH", "theSW"})
        l.footer.append(row({cell(QString(), text(unit, f))}));
}

// Widths in mm scaled so that they fill the printable width.
QList<double> fitWidths(const QList<double> &base, double width)
{
    // Proportions are kept and only the total changes: {10, 30} fitted to 200 gives {50, 150}.
    const double sum = std::accumulate(base.begin(), base.end(), 0.0);
    QList<double> out;
    for (double w : base)
        out.append(w * width / sum);
    return out;
}

// ---- Goods bills -------------------------------------------------------------------------

enum class Party { Unit, UnitOneLine, Transfer, Warehouse };

// Describes how one kind of goods bill differs: bill type and layout file, which party block heads
// the page, party and date labels, which header fields hold the total, the amount due and the
// running balance, and whether the custom columns appear.
struct GoodsBill
{
    int billType = 1;
    QString fileName;
    Party party = Party::Unit;
    QString partyLabel;          // "供应商：" / "客户名称："
    // Read only by the Unit block; the one-line block builds its text from theName, thePro, thePho
    // and theAdd instead.
    QString partyField = QStringLiteral("MName");
    QString dateLabel;
    // Stock bills set this to theSum.
    QString totalField = QStringLiteral("theHJ");
    // Money footer; empty paidLabel: no money fields.
    QString paidLabel, methodLabel, dueLabel, dueField, balanceLabel, balanceField;
    // Adds three columns captioned from the shop's theCS1…theCS3, a twelve-part width list and 6
    // mm margins.
    bool customFields = false;
};

// w must hold 9 widths, or 12 when custom is set. The remark always takes w.last(), which is w[8]
// in the plain case and w[11] with custom columns.
QList<ReportColumn> goodsColumns(const QList<double> &w, bool custom, const Record &unit)
{
    QList<ReportColumn> c = {
        {QStringLiteral("序号"), w[0], kCentre, ReportFormat::Text},
        {QStringLiteral("商品编码"), w[1], kLeft, ReportFormat::Text},
        {QStringLiteral("商品名称"), w[2], kLeft, ReportFormat::Text},
        {QStringLiteral("规格型号"), w[3], kLeft, ReportFormat::Text},
        {QStringLiteral("单位"), w[4], kCentre, ReportFormat::Text},
        {QStringLiteral("单价"), w[5], kRight, ReportFormat::Money},
        {QStringLiteral("数量"), w[6], kRight, ReportFormat::General},
        {QStringLiteral("金额"), w[7], kRight, ReportFormat::Money},
    };
    if (custom) {
        c.append({text(unit, "theCS1"), w[8], kLeft, ReportFormat::Text});
        c.append({text(unit, "theCS2"), w[9], kLeft, ReportFormat::Text});
        c.append({text(unit, "theCS3"), w[10], kLeft, ReportFormat::Text});
    }
    c.append({QStringLiteral("备注"), w.last(), kLeft, ReportFormat::Text});
    return c;
}

// Values follow goodsColumns one to one, in the same order and under the same custom switch; any
// mismatch would put values under the wrong headings.
QList<QVariantList> goodsRows(const QList<Record> &lines, bool custom)
{
    QList<QVariantList> rows;
    for (const Record &l : lines) {
        QVariantList v = {l.value("theBH"), l.value("theNum"), l.value("theName"), l.value("theStand"),
                          l.value("theUnit"), l.value("thePrice"), l.value("theCount"), l.value("theSum")};
        if (custom)
            v << l.value("theCS1") << l.value("theCS2") << l.value("theCS3");
        v << l.value("Remark");
        rows.append(v);
    }
    return rows;
}

// The "合计" row under a goods table: quantity and amount under their columns, the amount
// in words across the name columns.
ReportRow goodsTotals(const QList<double> &w, const QString &count, const QString &amount,
                      const QString &words, bool showWords)
{
    ReportRow r;
    r.boxed = true;
    // Cells span columns by adding their widths: number and code under 合计, name through price
    // under the words, then quantity and amount under their own columns.
    r.cells.append({QStringLiteral("合计"), w[0] + w[1], kCentre});
    r.cells.append({showWords ? QStringLiteral("大写：") + words : QString(), w[2] + w[3] + w[4] + w[5], kLeft});
    r.cells.append({count, w[6], kRight});
    r.cells.append({amount, w[7], kRight});
    // Everything after the amount (custom columns and remark) is covered by one empty cell, so the
    // row spans the table in both the 9- and 12-column case.
    double rest = 0;
    for (int i = 8; i < w.size(); ++i)
        rest += w[i];
    r.cells.append({QString(), rest, kLeft});
    return r;
}

// The shop record is read here for the title, the custom captions and the shop lines; h is the
// header record and lines the line records of the bill.
ReportLayout goodsBill(const GoodsBill &b, const Record &h, const QList<Record> &lines,
                       const QDateTime &printed)
{
    const Record unit = PrintData::unit();
    ReportLayout l = a4(b.billType, b.fileName, unit);
    // The one-line customer layout prints its body at 10 pt.
    if (b.customFields)
        l.margins = QMarginsF(6, 6, 6, 6);
    if (b.party == Party::UnitOneLine)
        l.bodyPt = 10;

    const ReportCell date = cell(b.dateLabel, text(h, "myDate"));
    const ReportCell handler = cell(QStringLiteral("经手人："), text(h, "UName"));
    // Only the bill number gets a fixed width, 50; the other cells keep width 0.
    const ReportCell number = cell(QStringLiteral("单号："), text(h, "theNum"), 50);
    const ReportCell ware = cell(QStringLiteral("仓库名称："), text(h, "WName"));
    switch (b.party) {
    case Party::Unit:
        // Unit block: party and contact, then phone and address, then date, warehouse, handler and
        // number.
        l.pageHeader.append(row({cell(b.partyLabel, h.value(b.partyField).toString()),
                                 cell(QStringLiteral("联系人："), text(h, "thePro"))}));
        l.pageHeader.append(row({cell(QStringLiteral("电话："), text(h, "thePho")),
                                 cell(QStringLiteral("地址："), text(h, "theAdd"))}));
        l.pageHeader.append(row({date, ware, handler, number}));
        break;
    case Party::UnitOneLine: {
        // Empty fields are left out, so the joined line holds no doubled separators.
        QStringList parts;
        for (const char *f : {"theName", "thePro", "thePho", "theAdd"})
            if (!text(h, f).isEmpty())
                parts.append(text(h, f));
        l.pageHeader.append(row({cell(b.partyLabel, parts.join(QStringLiteral("  ")))}));
        l.pageHeader.append(row({date, ware, handler, number}));
        break;
    }
    // The source warehouse is DName and the target is WName; the date row then carries no
    // warehouse cell.
    case Party::Transfer:
        l.pageHeader.append(row({cell(QStringLiteral("调出仓库："), text(h, "DName")),
                                 cell(QStringLiteral("调入仓库："), text(h, "WName"))}));
        l.pageHeader.append(row({date, handler, number}));
        break;
    case Party::Warehouse:
        l.pageHeader.append(row({ware, date, handler, number}));
        break;
    }

    // The base widths are parts, scaled to the content width: twelve for custom bills and nine
    // otherwise, matching goodsColumns.
    const QList<double> w = b.customFields
        ? fitWidths({8.5, 20, 25.5, 15, 8.5, 15, 12, 17, 19, 19, 19, 19.5}, l.contentWidth())
        : fitWidths({10, 26, 40, 22, 12, 20, 16, 24, 20}, l.contentWidth());
    ReportTable t;
    t.columns = goodsColumns(w, b.customFields, unit);
    t.rows = goodsRows(lines, b.customFields);
    // Totals come from the header (theCount and totalField), not from adding the lines; the words
    // are the stored capital amount theDX.
    t.totals.append(goodsTotals(w, PrintFormat::general(h.value("theCount")),
                                PrintFormat::money(h.value(b.totalField)), text(h, "theDX"), true));
    l.tables.append(t);

    const ReportCell enteredBy = cell(QStringLiteral("录单人："), text(h, "IName"));
    const ReportCell stamp = cell(QStringLiteral("打印："), PrintFormat::stamp(printed));
    const ReportCell remark = cell(QStringLiteral("备注："), text(h, "Remark"));
    // stockBill never sets paidLabel, so stock bills get only the entering clerk, the print time
    // and the remark.
    if (!b.paidLabel.isEmpty()) {
        l.footer.append(row({cell(b.paidLabel, money(h, "theSJ")), cell(b.methodLabel, text(h, "AName")),
                             enteredBy, stamp}));
        // The amount due comes first, then the cumulative balance where the bill kind names one,
        // then the remark.
        QList<ReportCell> due = {cell(b.dueLabel, PrintFormat::money(h.value(b.dueField)))};
        if (!b.balanceLabel.isEmpty())
            due.append(cell(b.balanceLabel, PrintFormat::money(h.value(b.balanceField))));
        due.append(remark);
        l.footer.append(row(due));
    } else {
        l.footer.append(row({enteredBy, stamp}));
        l.footer.append(row({remark}));
    }
    addShopLines(l, unit);
    return l;
}

// purchaseSide selects the paying labels and theYF; otherwise the receiving labels and theYS are
// used. Purchase returns pass false and sales returns pass true.
GoodsBill unitBill(int type, const char *file, const char *party, const char *date, bool purchaseSide)
{
    GoodsBill b;
    b.billType = type;
    b.fileName = QString::fromUtf8(file);
    b.partyLabel = QString::fromUtf8(party);
    b.dateLabel = QString::fromUtf8(date);
    if (purchaseSide) {   // the shop pays
        b.paidLabel = QStringLiteral("付款金额：");
        b.methodLabel = QStringLiteral("付款方式：");
        b.dueLabel = QStringLiteral("应付金额：");
        b.dueField = QStringLiteral("theYF");
    } else {              // the shop receives
        b.paidLabel = QStringLiteral("收款金额：");
        b.methodLabel = QStringLiteral("收款方式：");
        b.dueLabel = QStringLiteral("应收金额：");
        b.dueField = QStringLiteral("theYS");
    }
    return b;
}

GoodsBill stockBill(int type, const char *file, const char *date, Party party)
{
    GoodsBill b;
    b.billType = type;
    b.fileName = QString::fromUtf8(file);
    b.party = party;
    b.dateLabel = QString::fromUtf8(date);
    // No party label, no money footer (paidLabel stays empty) and the total from theSum.
    b.totalField = QStringLiteral("theSum");
    return b;
}

GoodsBill salesBill(const char *file)
{
    // Bill type 4 with receivable labels, plus the customer's cumulative receivable UYS.
    GoodsBill b = unitBill(4, file, "客户名称：", "销售日期：", false);
    b.balanceLabel = QStringLiteral("累计应收：");
    b.balanceField = QStringLiteral("UYS");
    return b;
}

// ---- Payment and receipt bills ------------------------------------------------------------

ReportLayout moneyBill(bool payment, const QString &billNum, const QDateTime &printed)
{
    const Record unit = PrintData::unit();
    // Payments read UFK and show theFK; receipts read USK and show theSK. They take bill types 3
    // and 6, the same as the purchase and sales settlement lists.
    const Record h = PrintData::one(PrintData::headerPlain(payment ? QStringLiteral("UFK") : QStringLiteral("USK")),
                                    {billNum});
    ReportLayout l = a4(payment ? 3 : 6, payment ? QStringLiteral("Print/fk.rf3") : QStringLiteral("Print/sk.rf3"), unit);
    const QString word = payment ? QStringLiteral("付款") : QStringLiteral("收款");
    l.pageHeader.append(row({cell(payment ? QStringLiteral("供应商：") : QStringLiteral("客户名称："), text(h, "MName")),
                             cell(QStringLiteral("单号："), text(h, "theNum"), 60)}));
    const double labelW = 40;
    ReportTable t;
    // A table without headings: captions in a fixed 40-wide column, values across the rest of the
    // content width.
    t.showHeadings = false;
    t.columns = {{QString(), labelW, kCentre, ReportFormat::Text},
                 {QString(), l.contentWidth() - labelW, kLeft, ReportFormat::Text}};
    t.rows = {
        {word + QStringLiteral("日期"), text(h, "myDate")},
        {word + QStringLiteral("金额"), money(h, payment ? "theFK" : "theSK")},
        {QStringLiteral("大写金额"), text(h, "theDX")},
        {word + QStringLiteral("方式"), text(h, "AName")},
        {QStringLiteral("经手人员"), text(h, "UName")},
        {QStringLiteral("录单人员"), text(h, "IName")},
        {QStringLiteral("打印时间"), PrintFormat::stamp(printed)},
        {word + QStringLiteral("备注"), text(h, "Remark")},
    };
    l.tables.append(t);
    addShopLines(l, unit);
    return l;
}

// ---- Settlement lists ---------------------------------------------------------------------

ReportLayout settlements(bool sales, const QString &billNum, const QDateTime &printed)
{
    const Record unit = PrintData::unit();
    // The headers are read with the false variant, while the goods bills use true.
    const Record h = PrintData::one(sales ? PrintData::headerXS(false) : PrintData::headerCG(false), {billNum});
    const QList<Record> rows = PrintData::all(
        PrintData::settlementRows(sales ? QStringLiteral("UXS_SK") : QStringLiteral("UJH_FK")), {billNum});
    ReportLayout l = a4(sales ? 6 : 3, sales ? QStringLiteral("Print/xssk.rf3") : QStringLiteral("Print/cgfk.rf3"), unit);
    const QString word = sales ? QStringLiteral("收款") : QStringLiteral("付款");

    l.pageHeader.append(row({cell(sales ? QStringLiteral("客户名称：") : QStringLiteral("供应商："), text(h, "MName")),
                             cell(QStringLiteral("联系人："), text(h, "thePro"))}));
    l.pageHeader.append(row({cell(QStringLiteral("电话："), text(h, "thePho")),
                             cell(QStringLiteral("地址："), text(h, "theAdd"))}));
    l.pageHeader.append(row({cell(sales ? QStringLiteral("销售日期：") : QStringLiteral("采购日期："), text(h, "myDate")),
                             cell(QStringLiteral("仓库名称："), text(h, "WName")),
                             cell(QStringLiteral("经手人："), text(h, "UName")),
                             cell(QStringLiteral("单号："), text(h, "theNum"), 50)}));

    // Four 30-part columns and a 70-part remark, 190 parts in all.
    const QList<double> w = fitWidths({30, 30, 30, 30, 70}, l.contentWidth());
    ReportTable t;
    t.columns = {{word + QStringLiteral("日期"), w[0], kCentre, ReportFormat::Text},
                 {word + QStringLiteral("金额"), w[1], kRight, ReportFormat::Money},
                 {word + QStringLiteral("方式"), w[2], kLeft, ReportFormat::Text},
                 {word + QStringLiteral("人员"), w[3], kLeft, ReportFormat::Text},
                 {QStringLiteral("备注"), w[4], kLeft, ReportFormat::Text}};
    // Date and person fields differ by side: SKDate and theSKR for sales, FKDate and theFKR for
    // purchases.
    for (const Record &r : rows)
        t.rows.append({r.value(sales ? "SKDate" : "FKDate"), r.value("theMoney"), r.value("AName"),
                       r.value(sales ? "theSKR" : "theFKR"), r.value("Remark")});
    l.tables.append(t);

    // Total, settled amount and amount still due come from the header, not from adding the listed
    // rows.
    l.footer.append(row({cell(QStringLiteral("合计金额："), money(h, "theHJ")),
                         cell(word + QStringLiteral("金额："), money(h, "theSJ")),
                         cell(sales ? QStringLiteral("应收金额：") : QStringLiteral("应付金额："),
                              money(h, sales ? "theYS" : "theYF"))}));
    l.footer.append(row({cell(QStringLiteral("备注："), text(h, "Remark")),
                         cell(QStringLiteral("录单人："), text(h, "IName")),
                         cell(QStringLiteral("打印："), PrintFormat::stamp(printed))}));
    addShopLines(l, unit);
    return l;
}

} // namespace

ReportLayout purchaseReceipt(const QString &billNum, const QDateTime &printed)
{
    // Purchase receipt: bill type 1, paying labels, and the supplier's cumulative payable UYF as
    // the balance.
    GoodsBill b = unitBill(1, "Print/cg.rf3", "供应商：", "采购日期：", true);
    b.balanceLabel = QStringLiteral("累计应付：");
    b.balanceField = QStringLiteral("UYF");
    return goodsBill(b, PrintData::one(PrintData::headerCG(true), {billNum}),
                     PrintData::all(PrintData::goodsLines(QStringLiteral("UJH_List")), {billNum}), printed);
}

ReportLayout purchaseReturn(const QString &billNum, const QDateTime &printed)
{
    // Receiving labels and no balance row.
    const GoodsBill b = unitBill(2, "Print/ct.rf3", "供应商：", "退货日期：", false);
    return goodsBill(b, PrintData::one(PrintData::headerReturn(QStringLiteral("UCG_O")), {billNum}),
                     PrintData::all(PrintData::goodsLines(QStringLiteral("UCG_O_List")), {billNum}), printed);
}

ReportLayout payment(const QString &billNum, const QDateTime &printed)
{
    return moneyBill(true, billNum, printed);
}

ReportLayout salesIssue(const QString &billNum, const QDateTime &printed)
{
    return goodsBill(salesBill("Print/xs.rf3"), PrintData::one(PrintData::headerXS(true), {billNum}),
                     PrintData::all(PrintData::salesLines(false), {billNum}), printed);
}

ReportLayout salesIssueBatch(const QString &billNum, const QDateTime &printed)
{
    GoodsBill b = unitBill(4, "Print/xs1.rf3", "客户名称：", "销售日期：", false);
    // Reads its own header (headerXS1) and plain goods lines, puts the customer on one line and
    // has no cumulative balance.
    b.party = Party::UnitOneLine;
    return goodsBill(b, PrintData::one(PrintData::headerXS1(), {billNum}),
                     PrintData::all(PrintData::goodsLines(QStringLiteral("UXS_List")), {billNum}), printed);
}

ReportLayout salesIssueCustom(const QString &billNum, const QDateTime &printed)
{
    // Same header as salesIssue, but the lines are read with the custom fields that customFields
    // then shows.
    GoodsBill b = salesBill("Print/xsp.rf3");
    b.customFields = true;
    return goodsBill(b, PrintData::one(PrintData::headerXS(true), {billNum}),
                     PrintData::all(PrintData::salesLines(true), {billNum}), printed);
}

ReportLayout salesReturn(const QString &billNum, const QDateTime &printed)
{
    const GoodsBill b = unitBill(5, "Print/xt.rf3", "客户名称：", "退货日期：", true);
    return goodsBill(b, PrintData::one(PrintData::headerReturn(QStringLiteral("UXS_O")), {billNum}),
                     PrintData::all(PrintData::goodsLines(QStringLiteral("UXS_O_List")), {billNum}), printed);
}

ReportLayout receipt(const QString &billNum, const QDateTime &printed)
{
    return moneyBill(false, billNum, printed);
}

ReportLayout loss(const QString &billNum, const QDateTime &printed)
{
    // Loss, surplus and transfer are stock bills of types 7, 8 and 9, read from plain headers.
    return goodsBill(stockBill(7, "Print/bs.rf3", "报损日期：", Party::Warehouse),
                     PrintData::one(PrintData::headerPlain(QStringLiteral("UBS")), {billNum}),
                     PrintData::all(PrintData::goodsLines(QStringLiteral("UBS_List")), {billNum}), printed);
}

ReportLayout surplus(const QString &billNum, const QDateTime &printed)
{
    return goodsBill(stockBill(8, "Print/by.rf3", "报溢日期：", Party::Warehouse),
                     PrintData::one(PrintData::headerPlain(QStringLiteral("UBY")), {billNum}),
                     PrintData::all(PrintData::goodsLines(QStringLiteral("UBY_List")), {billNum}), printed);
}

ReportLayout transfer(const QString &billNum, const QDateTime &printed)
{
    return goodsBill(stockBill(9, "Print/db.rf3", "调拨日期：", Party::Transfer),
                     PrintData::one(PrintData::headerPlain(QStringLiteral("UDB")), {billNum}),
                     PrintData::all(PrintData::goodsLines(QStringLiteral("UDB_List")), {billNum}), printed);
}

// Two goods tables, outgoing then incoming, under one header and without a money footer, so
// goodsBill is not used.
ReportLayout assembly(const QString &billNum, const QDateTime &printed)
{
    const Record unit = PrintData::unit();
    const Record h = PrintData::one(PrintData::headerPlain(QStringLiteral("UCZ")), {billNum});
    ReportLayout l = a4(10, QStringLiteral("Print/cz.rf3"), unit);
    l.pageHeader.append(row({cell(QStringLiteral("出库仓库："), text(h, "DName")),
                             cell(QStringLiteral("入库仓库："), text(h, "WName"))}));
    l.pageHeader.append(row({cell(QStringLiteral("拆装日期："), text(h, "myDate")),
                             cell(QStringLiteral("经手人："), text(h, "UName")),
                             cell(QStringLiteral("单号："), text(h, "theNum"), 50)}));

    const QList<double> w = fitWidths({10, 26, 40, 22, 12, 20, 16, 24, 20}, l.contentWidth());
    const struct { const char *caption; const char *table; } sides[] = {
        {"出库商品", "UCZ_O_List"}, {"入库商品", "UCZ_I_List"}};
    for (const auto &side : sides) {
        const QList<Record> lines = PrintData::all(PrintData::goodsLines(QString::fromLatin1(side.table)), {billNum});
        ReportTable t;
        t.caption = QString::fromUtf8(side.caption);
        t.columns = goodsColumns(w, false, unit);
        t.rows = goodsRows(lines, false);
        // The header holds no totals: add up the lines (nothing shown when there are none).
        double count = 0, sum = 0;
        for (const Record &r : lines) {
            // The quantity total adds theBaseCount, not the theCount shown in the rows, so it can
            // differ from the sum of the shown quantities.
            count += r.value("theBaseCount").toDouble();
            sum += r.value("theSum").toDouble();
        }
        // showWords is false, so the words cell stays empty.
        t.totals.append(goodsTotals(w, lines.isEmpty() ? QString() : PrintFormat::general(count),
                                    lines.isEmpty() ? QString() : PrintFormat::money(sum), QString(), false));
        l.tables.append(t);
    }
    l.footer.append(row({cell(QStringLiteral("录单人："), text(h, "IName")),
                         cell(QStringLiteral("打印："), PrintFormat::stamp(printed))}));
    l.footer.append(row({cell(QStringLiteral("备注："), text(h, "Remark"))}));
    addShopLines(l, unit);
    return l;
}

ReportLayout salesSettlements(const QString &billNum, const QDateTime &printed)
{
    return settlements(true, billNum, printed);
}

ReportLayout purchaseSettlements(const QString &billNum, const QDateTime &printed)
{
    return settlements(false, billNum, printed);
}

ReportLayout labels(const QString &condition, const QVariantList &values, bool perUnit)
{
    // condition is appended after the not-deleted filter, so it must begin with its own operator;
    // values bind its placeholders.
    const QList<Record> goods = PrintData::all(
        QStringLiteral("select * from SShop Where (theDel='否') ") + condition, values);
    ReportLayout l;
    l.fileName = QStringLiteral("Print/tm.rf3");
    // One label per 60 × 30 mm page, with 2 mm margins, 7 pt text and no page numbers.
    l.pageMm = QSizeF(60, 30);
    l.margins = QMarginsF(2, 2, 2, 2);
    l.bodyPt = 7;
    l.pageNumbers = false;
    // Adds one label: three one-line rows plus the barcode and its symbology.
    const auto add = [&l](const Record &g, const QString &unit, const QString &price, const QString &barcode,
                          BarcodeShape::Kind kind) {
        ReportLabel label;
        label.rows.append(row({cell(QStringLiteral("名称："), text(g, "theName"))}));
        label.rows.append(row({cell(QStringLiteral("分类："), text(g, "theType")), cell(QStringLiteral("单位："), unit)}));
        label.rows.append(row({cell(QStringLiteral("规格："), text(g, "theStand")), cell(QStringLiteral("单价："), price)}));
        for (ReportRow &r : label.rows)
            r.oneLine = true;   // a long name must not push the barcode off the label
        label.barcode = barcode;
        label.symbology = kind;
        l.labels.append(label);
    };
    for (const Record &g : goods) {
        const QString code = text(g, "theNum");
        // Without perUnit each goods gets one label: the base unit, the sales price theXS with two
        // decimals, and the goods code as Code 39.
        if (!perUnit) {
            add(g, text(g, "theUnit"), PrintFormat::fixed2(g.value("theXS")), code, BarcodeShape::Kind::Code39);
            continue;
        }
        const QList<Record> units = PrintData::all(
            QStringLiteral("select theBH, theName, theRate, theCode, theXS from SShopUnit where SID=? order by theBH"),
            {g.value("ID")});
        // theBH 0 marks the base unit row; its barcode, when set, replaces the goods code on the
        // base label, and kindOf picks its symbology. If several rows have theBH 0, the last one
        // read wins.
        QString baseBarcode;
        for (const Record &u : units)
            if (u.value("theBH").toInt() == 0)
                baseBarcode = text(u, "theCode");
        add(g, text(g, "theUnit"), PrintFormat::fixed2(g.value("theXS")), baseBarcode.isEmpty() ? code : baseBarcode,
            baseBarcode.isEmpty() ? BarcodeShape::Kind::Code39 : BarcodeShape::kindOf(baseBarcode));
        for (const Record &u : units) {
            const QString barcode = text(u, "theCode");
            // The base row already has its label, and a unit without a barcode gets none.
            if (u.value("theBH").toInt() == 0 || barcode.isEmpty())
                continue;
            const QVariant own = u.value("theXS");
            // A unit with no sales price of its own gets the goods' price times its rate, so 2.5 ×
            // 12 prints as 30.00.
            const double price = own.isNull() ? g.value("theXS").toDouble() * u.value("theRate").toDouble()
                                              : own.toDouble();
            add(g, text(u, "theName"), PrintFormat::fixed2(price), barcode, BarcodeShape::kindOf(barcode));
        }
    }
    return l;
}

} // namespace BillLayouts
