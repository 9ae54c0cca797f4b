/*
 * Builds the sales issue statistics sheet: one row per customer, warehouse and handler group, one
 * column per goods and price, then quantity and money sums. produce() runs grouped queries, checks
 * the sheet fits, then calls begin with the header and row once per group; build() collects into
 * memory and write() streams to a spreadsheet file through those callbacks. buildCellByCell()
 * fills the same sheet with one query per cell and no size check. Each query but the money one
 * appends the caller's where and values after kJoin.
 */
#include "bills/manage/sales_statistics.h"
#include "spreadsheet/sheet_writer.h"
#include "storage/dialect.h"
#include "storage/globals.h"
#include "storage/sql.h"

#include <QHash>
#include <QSqlQuery>
#include <optional>

namespace {

// Ends in a Where, so the caller's where must begin with AND; deleted bills never count.
const QString kJoin = QStringLiteral(
    " from (UXS_List INNER JOIN (UXS INNER JOIN SUnits ON UXS.UID = SUnits.ID) ON UXS_List.theNum = UXS.theNum)"
    " INNER JOIN SShop ON UXS_List.SID = SShop.ID Where (UXS.theDel='否') ");
const QString kRowGroups = QStringLiteral("SUnits.theName,thePro,thePho,theAdd,UID,WName,UName");
// thePrice is grouped too, so a goods item sold at two prices gives two header columns with one
// name.
const QString kGoodsGroups = QStringLiteral("SShop.theNum,SShop.theName,theStand,theUnit,thePrice,SID");

// Columns besides the goods: A to E before them, six sums and names after them.
constexpr int kFixedColumns = 11;

struct Group
{
    QString name, contact, phone, address;
    qint64 unit;
    double quantity, amount;
    QString ware, handler;
};

struct Goods
{
    QString name;
    qint64 id;
};

// Warehouse and handler names compare as the database groups them: blind to ASCII case.
QString key(qint64 unit, const QString &ware, const QString &handler)
{
    // The separator keeps parts apart: unit 1 with ware "AB" and unit 1 with ware "A", handler "B"
    // give different keys.
    return QString::number(unit) + QLatin1Char('\x1f') + Dialect::textKey(ware) + QLatin1Char('\x1f')
        + Dialect::textKey(handler);
}

QList<Group> groups(const SalesStatistics::Input &in)
{
    // Ordered by its group columns, which fixes the sheet's row order.
    QSqlQuery q = Sql::exec(QStringLiteral("select SUnits.theName,thePro,thePho,theAdd,UID,SUM(UXS_List.theCount),"
                                           "SUM(theSum),WName,UName")
                                + kJoin + in.where + QStringLiteral(" Group by ") + kRowGroups
                                + QStringLiteral(" Order by ") + kRowGroups,
                            in.values);
    QList<Group> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toLongLong(), q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toString(),
                    q.value(8).toString()});
    return out;
}

QList<Goods> goods(const SalesStatistics::Input &in)
{
    QSqlQuery q = Sql::exec(QStringLiteral("select SShop.theName,SID") + kJoin + in.where + QStringLiteral(" Group by ")
                                + kGoodsGroups + QStringLiteral(" Order by ") + kGoodsGroups,
                            in.values);
    QList<Goods> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toLongLong()});
    return out;
}

// The received and receivable sums of the customer's sales issues, dated by the pickers
// when the date box is ticked.
QString moneyCondition(const SalesStatistics::Input &in, QVariantList *values)
{
    if (!in.dateTicked)
        return {};
    *values << in.from << in.to;
    return QStringLiteral(" AND (myDate Between ? AND ?)");
}

QStringList header(const QList<Goods> &goods)
{
    QStringList h = {QStringLiteral("序号"), QStringLiteral("客户名称"), QStringLiteral("联系人"),
                     QStringLiteral("联系电话"), QStringLiteral("地址")};
    for (const Goods &g : goods)
        h.append(g.name);
    h += {QStringLiteral("合计数量"), QStringLiteral("合计金额"), QStringLiteral("收款金额"),
          QStringLiteral("应收金额"), QStringLiteral("仓库名称"), QStringLiteral("经手人")};
    return h;
}

QString tooLarge(qsizetype goodsColumns, qsizetype rows)
{
    // E.g. 250 goods need 261 columns, refused when kSheetColumns is smaller; rows + 1 below
    // counts the header row.
    if (goodsColumns + kFixedColumns > SalesStatistics::kSheetColumns)
        return QStringLiteral("统计表需要 %1 列（其中商品 %2 列），超过了一张工作表最多的 %3 列，无法统计。"
                              "请缩小日期范围或加上查询条件后再统计。")
            .arg(goodsColumns + kFixedColumns)
            .arg(goodsColumns)
            .arg(SalesStatistics::kSheetColumns);
    if (rows + 1 > SalesStatistics::kSheetRows)
        return QStringLiteral("统计表需要 %1 行，超过了一张工作表最多的 %2 行，无法统计。"
                              "请缩小日期范围或加上查询条件后再统计。")
            .arg(rows + 1)
            .arg(SalesStatistics::kSheetRows);
    return {};
}

// One row of the sheet: the running number, the unit, a figure per goods column, the sums.
QVariantList sheetRow(int n, const Group &g, const QList<double> &cells, const QPair<double, double> &money)
{
    QVariantList row;
    row.reserve(cells.size() + kFixedColumns);
    row << n << g.name << g.contact << g.phone << g.address;
    for (double c : cells)
        row.append(c);
    row << g.quantity << g.amount << money.first << money.second << g.ware << g.handler;
    return row;
}

} // namespace

namespace SalesStatistics {

QString produce(const Input &in, const std::function<bool(const QStringList &, int)> &begin,
                const std::function<void(const QVariantList &)> &row)
{
    // The columns first: a range with more goods than a sheet has columns stops here.
    const QList<Goods> gd = goods(in);
    // Checked with zero rows first so an over-wide sheet is refused before the group query runs.
    if (const QString why = tooLarge(gd.size(), 0); !why.isEmpty())
        return why;
    const QList<Group> gs = groups(in);
    if (const QString why = tooLarge(gd.size(), gs.size()); !why.isEmpty())
        return why;

    // The pair and money queries group without the contact columns, so they find their row through
    // this key.
    QHash<QString, int> rowOf;
    for (int i = 0; i < gs.size(); ++i)
        rowOf.insert(key(gs.at(i).unit, gs.at(i).ware, gs.at(i).handler), i);
    QHash<qint64, QList<int>> columnsOf;   // a goods item sold at two prices has two columns
    for (int k = 0; k < gd.size(); ++k)
        columnsOf[gd.at(k).id].append(k);

    // Quantity per row and goods, over every price of the goods: only the pairs sold.
    QList<QList<QPair<qint64, double>>> sold(gs.size());
    // Grouped by SID without thePrice, so each of a goods item's price columns gets its whole
    // quantity; pairs with no matching group are dropped.
    QSqlQuery q = Sql::exec(QStringLiteral("select UID,WName,UName,SID,SUM(UXS_List.theCount)") + kJoin + in.where
                                + QStringLiteral(" Group by UID,WName,UName,SID"),
                            in.values);
    while (q.next()) {
        const int r = rowOf.value(key(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()), -1);
        if (r >= 0)
            sold[r].append({q.value(3).toLongLong(), q.value(4).toDouble()});
    }

    QVariantList mv;
    // The money query ignores in.where and honours only the date box, summing each group's
    // undeleted sales issues in the period.
    const QString dates = moneyCondition(in, &mv);
    QList<QPair<double, double>> money(gs.size(), {0.0, 0.0});
    QSqlQuery m = Sql::exec(QStringLiteral("select UID,WName,UName,SUM(theSJ),SUM(theYS) from UXS Where (theDel='否')")
                                + dates + QStringLiteral(" Group by UID,WName,UName"),
                            mv);
    while (m.next()) {
        const int r = rowOf.value(key(m.value(0).toLongLong(), m.value(1).toString(), m.value(2).toString()), -1);
        if (r >= 0) {
            // Added, not assigned: several database groups can fold to one key through textKey.
            money[r].first += m.value(3).toDouble();
            money[r].second += m.value(4).toDouble();
        }
    }

    // begin refuses when write's file fails to open; produce then returns no refusal text and
    // write detects the failure itself.
    if (!begin(header(gd), int(gd.size())))
        return {};
    QList<double> cells(gd.size(), 0.0);
    for (int r = 0; r < gs.size(); ++r) {
        // Reused across rows and cleared here, so goods a group never bought show 0.
        cells.fill(0.0);
        for (const auto &s : sold.at(r))
            for (int k : columnsOf.value(s.first))
                cells[k] += s.second;
        row(sheetRow(r + 1, gs.at(r), cells, money.at(r)));
    }
    return {};
}

SalesStatSheet build(const Input &in)
{
    SalesStatSheet s;
    s.refusal = produce(
        in,
        [&s](const QStringList &h, int goodsColumns) {
            s.header = h;
            s.goodsColumns = goodsColumns;
            return true;
        },
        [&s](const QVariantList &row) { s.rows.append(row); });
    return s;
}

// One SUM per group and goods plus two money sums per group, so cost grows with rows times
// columns; refusal stays empty. Values bind in statement order: where's values, then unit, ware,
// handler, goods.
SalesStatSheet buildCellByCell(const Input &in)
{
    const QString one = QStringLiteral(" AND (UID = ?) AND (WName=?) AND (UName=?)");
    const auto sum = [](const QString &statement, const QVariantList &values) {
        return Sql::scalar(statement, values).toDouble();   // an empty sum is 0
    };
    const QList<Goods> gd = goods(in);
    SalesStatSheet s;
    s.header = header(gd);
    s.goodsColumns = int(gd.size());
    int n = 0;
    for (const Group &g : groups(in)) {
        QList<double> cells;
        for (const Goods &goodsItem : gd)
            cells.append(sum(QStringLiteral("select SUM(UXS_List.theCount)") + kJoin + in.where + one
                                 + QStringLiteral(" AND (SID = ?)"),
                             in.values + QVariantList{g.unit, g.ware, g.handler, goodsItem.id}));
        // Date values precede unit, ware and handler because dates precedes one in tail.
        QVariantList values;
        const QString dates = moneyCondition(in, &values);
        values += QVariantList{g.unit, g.ware, g.handler};
        const QString tail = QStringLiteral(" from UXS Where (theDel='否')") + dates + one;
        const QPair<double, double> money(sum(QStringLiteral("select SUM(theSJ)") + tail, values),
                                          sum(QStringLiteral("select SUM(theYS)") + tail, values));
        s.rows.append(sheetRow(++n, g, cells, money));
    }
    return s;
}

Written write(const Input &in, const QString &file, QString *message)
{
    std::optional<SheetWriter> w;
    CellStyle inside;
    inside.size = 9;
    inside.border = true;
    const CellStyle outside;
    int framed = 0;   // the last framed column: K + G, Z at most
    int next = 0;     // the next sheet row
    // Writes one row at next; columns up to framed get the bordered 9-point style.
    const auto put = [&](const QVariantList &values) {
        for (int c = 0; c < values.size(); ++c)
            w->write(next, c, values.at(c), c <= framed ? inside : outside);
        ++next;
    };
    const QString refusal = produce(
        in,
        [&](const QStringList &header, int goodsColumns) {
            // Opened only after produce's size checks, so a refused sheet creates no file.
            w.emplace(file);
            if (!w->ok())
                return false;
            const double widths[5] = {4, 16, 12, 12, 16};
            for (int c = 0; c < 5; ++c)
                w->setColumnWidth(c, widths[c]);
            // framed is the last column's index: 3 goods give 14 columns, framed through 13; wider
            // sheets stop framing at 25.
            framed = qMin(10 + goodsColumns, 25);
            put(QVariantList(header.cbegin(), header.cend()));
            return true;
        },
        put);
    if (!refusal.isEmpty()) {
        if (message)
            *message = refusal;
        return Written::Refused;
    }
    // w is not ok when opening failed; the file name is passed back as the message.
    if (!w || !w->ok()) {
        if (message)
            *message = file;
        return Written::Failed;
    }
    return w->close(message) ? Written::Yes : Written::Failed;
}

QString title() { return myShopName + QStringLiteral("销售出库统计表"); }

} // namespace SalesStatistics
