/*
 * Builds the report layouts for a stock-take's two prints from the header and lines that
 * StockTakeService reads. Both start from a4, which sets the file, the title and the shared header
 * rows. Each then appends its own header row, scales its columns to the content width with fitted,
 * and adds tables of QVariant rows in column order. The count sheet makes one table per category.
 * The variance report makes a single table of the counted lines that differ from the book, with
 * gain and loss totals taken from StockTakeVariance.
 */
#include "bills/stocktake/stock_take_layouts.h"
#include "bills/stocktake/stock_take_service.h"
#include "posting/num_text.h"
#include "storage/sql.h"

#include <QLocale>
#include <QMap>
#include <algorithm>
#include <numeric>

namespace StockTakeLayouts {

namespace {

const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment kCentre = Qt::AlignCenter;

QString money(double v)
{
    // The English locale adds group separators, so 1234.5 prints as "1,234.50", unlike
    // TillLook::money.
    return QLocale(QLocale::English).toString(v, 'f', 2);
}

ReportRow textRow(const QList<ReportCell> &cells)
{
    ReportRow r;
    r.cells = cells;
    return r;
}

ReportLayout a4(const QString &title, const StockTakeHeader &h)
{
    ReportLayout l;
    l.fileName = QStringLiteral("Print/pd.rf3");
    // The title is prefixed with the name read from SDept.
    l.title = Sql::scalar(QStringLiteral("SELECT theName FROM SDept")).toString() + title;
    l.pageHeader.append(textRow({{QStringLiteral("盘点单号：") + h.num, 0, kLeft},
                                 {QStringLiteral("仓库名称：") + h.ware, 0, kLeft},
                                 {QStringLiteral("经手人：") + h.handler, 0, kLeft},
                                 {QStringLiteral("状态：") + h.state, 0, kLeft}}));
    l.pageHeader.append(textRow({{QStringLiteral("开始时间：") + h.started, 0, kLeft},
                                 {QStringLiteral("盘点范围：") + (h.scope.isEmpty() ? QStringLiteral("全部商品") : h.scope), 0,
                                  kLeft}}));
    return l;
}

// Widths in mm scaled to fill the printable width.
QList<ReportColumn> fitted(QList<ReportColumn> columns, double width)
{
    // Each width becomes its share of the total. For the non-blind count sheet the widths sum to
    // 192 mm, so with a content width of 180 mm each is scaled by 180/192; 商品名称 at 58 becomes
    // 54.375.
    const double sum = std::accumulate(columns.cbegin(), columns.cend(), 0.0,
                                       [](double s, const ReportColumn &c) { return s + c.width; });
    for (ReportColumn &c : columns)
        c.width = c.width * width / sum;
    return columns;
}

} // namespace

ReportLayout countSheet(const QString &num, bool blind)
{
    const StockTakeHeader h = StockTakeService::header(num);
    ReportLayout l = a4(QStringLiteral("库存盘点表"), h);
    l.pageHeader.append(textRow({{QStringLiteral("盘点人：______________"), 0, kLeft},
                                 {QStringLiteral("复核人：______________"), 0, kLeft},
                                 {QStringLiteral("盘点日期：______________"), 0, kLeft}}));
    QList<ReportColumn> columns = {{QStringLiteral("序号"), 12, kCentre, ReportFormat::Text},
                                   {QStringLiteral("商品编码"), 30, kLeft, ReportFormat::Text},
                                   {QStringLiteral("商品名称"), 58, kLeft, ReportFormat::Text},
                                   {QStringLiteral("规格型号"), 30, kLeft, ReportFormat::Text},
                                   {QStringLiteral("单位"), 14, kCentre, ReportFormat::Text}};
    // A blind sheet drops 账面数量 here, and the row builder below drops the value the same way, so
    // rows and columns stay aligned.
    if (!blind)
        columns.append({QStringLiteral("账面数量"), 22, kRight, ReportFormat::General});
    // 实盘数量 is a text column that each row fills with an empty string, leaving it blank for hand
    // entry.
    columns.append({QStringLiteral("实盘数量"), 26, kRight, ReportFormat::Text});
    columns = fitted(columns, l.contentWidth());

    // One table per category, in the sheet's order (category, then code).
    const StockTakeLines lines = StockTakeService::lines(num);
    QMap<QString, QList<const StockTakeLine *>> groups;
    QStringList order;
    // order records each category the first time it appears and is sorted afterwards, so an empty
    // category sorts first. Within a group, lines keep the order StockTakeService::lines returns.
    for (const StockTakeLine &line : lines) {
        if (!groups.contains(line.category))
            order.append(line.category);
        groups[line.category].append(&line);
    }
    std::sort(order.begin(), order.end());
    for (const QString &category : order) {
        ReportTable t;
        t.caption = QStringLiteral("商品分类：") + (category.isEmpty() ? QStringLiteral("（未分类）") : category)
                  + QStringLiteral("    共 %1 个商品").arg(groups.value(category).size());
        t.columns = columns;
        int n = 0;
        for (const StockTakeLine *line : groups.value(category)) {
            // 序号 restarts at 1 in each category's table.
            QVariantList row = {++n, line->code, line->name, line->spec, line->unit};
            if (!blind)
                row.append(line->book);
            row.append(QString());
            t.rows.append(row);
        }
        l.tables.append(t);
    }
    // The footer counts every line across all the categories.
    l.footer.append(textRow({{QStringLiteral("共 %1 个商品").arg(lines.size()), 0, kLeft}}));
    return l;
}

ReportLayout variance(const QString &num, bool costHidden)
{
    const StockTakeHeader h = StockTakeService::header(num);
    ReportLayout l = a4(QStringLiteral("库存盘点盈亏表"), h);
    l.pageHeader.append(textRow({{QStringLiteral("完成时间：") + h.ended, 0, kLeft},
                                 {QStringLiteral("报溢单号：") + h.surplusNum, 0, kLeft},
                                 {QStringLiteral("报损单号：") + h.lossNum, 0, kLeft}}));
    QList<ReportColumn> columns = {{QStringLiteral("序号"), 10, kCentre, ReportFormat::Text},
                                   {QStringLiteral("商品编码"), 26, kLeft, ReportFormat::Text},
                                   {QStringLiteral("商品名称"), 46, kLeft, ReportFormat::Text},
                                   {QStringLiteral("规格型号"), 24, kLeft, ReportFormat::Text},
                                   {QStringLiteral("单位"), 12, kCentre, ReportFormat::Text},
                                   {QStringLiteral("账面数量"), 18, kRight, ReportFormat::General},
                                   {QStringLiteral("实盘数量"), 18, kRight, ReportFormat::General},
                                   {QStringLiteral("盈亏数量"), 18, kRight, ReportFormat::General}};
    if (!costHidden) {
        columns.append({QStringLiteral("成本单价"), 18, kRight, ReportFormat::Money});
        columns.append({QStringLiteral("盈亏金额"), 22, kRight, ReportFormat::Money});
    }
    columns = fitted(columns, l.contentWidth());
    const StockTakeLines lines = StockTakeService::lines(num);
    ReportTable t;
    t.columns = columns;
    int n = 0;
    for (const StockTakeLine &line : lines) {
        // Uncounted lines and lines with no difference are skipped, so n counts only the printed
        // lines; the footer reports n as the number with gains or losses.
        if (!line.isCounted() || line.variance() == 0)
            continue;
        // counted is dereferenced only here, after isCounted() has been checked.
        QVariantList row = {++n, line.code, line.name, line.spec, line.unit, line.book, *line.counted, line.variance()};
        if (!costHidden)
            row << line.price << line.varianceAmount();
        t.rows.append(row);
    }
    // The totals cover every line; the uncounted ones add only to v.uncounted.
    const StockTakeVariance v = StockTakeVariance::of(lines);
    const auto sum = [&](const QString &caption, double quantity, double amount) {
        QString text = caption + QStringLiteral("数量：") + numText(quantity);
        if (!costHidden)
            text += QStringLiteral("    ") + caption + QStringLiteral("金额：") + money(amount);
        ReportRow r = textRow({{text, 0, kLeft}});
        // Each total is a boxed row: one for gains, one for losses.
        r.boxed = true;
        return r;
    };
    t.totals.append(sum(QStringLiteral("盘盈"), v.gainQuantity, v.gainAmount));
    t.totals.append(sum(QStringLiteral("盘亏"), v.lossQuantity, v.lossAmount));
    l.tables.append(t);
    l.footer.append(textRow({{QStringLiteral("共盘点 %1 个商品，有盈亏 %2 个，未盘点 %3 个（按数量不变处理）。")
                                  .arg(v.lines)
                                  .arg(n)
                                  .arg(v.uncounted),
                              0, kLeft}}));
    return l;
}

} // namespace StockTakeLayouts
