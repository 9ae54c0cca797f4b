/*
 * Lays out list rows as a printed report through SheetWriter. SheetExport::write opens the file,
 * lets one Export object write every cell, then closes the file to learn the outcome. Export::run
 * writes strictly in row order, as the writer needs: widths, the merged title in row 0, an
 * optional goods card in rows 1 to 3, the header, one line per record, then either column sums or
 * the income and expense balance, and finally orientation and footer. Column A holds the running
 * number, so list column i becomes sheet column i + 1.
 */
#include "spreadsheet/sheet_export.h"
#include "spreadsheet/sheet_writer.h"

#include <QDate>
#include <cmath>

namespace {
// Point size of every bordered grid cell; the title uses the large 16-point font instead.
constexpr int bodySize = 9;

CellStyle titleStyle()
{
    CellStyle s;
    s.large = s.bold = s.centre = true;
    return s;
}

CellStyle gridStyle(bool centre = false, bool bold = false, bool text = false)
{
    CellStyle s;
    s.size = bodySize;
    s.border = true;
    s.centre = centre;
    s.bold = bold;
    s.text = text;
    return s;
}

// Typed numbers count directly. Anything else counts only when its text parses as a number, so
// "12.5" is summed but "abc" or a null is not. Infinities and NaN never count.
bool isNumeric(const QVariant &v, double *d)
{
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        *d = v.toDouble();
        return std::isfinite(*d);
    default: {
        bool ok = false;
        *d = v.toString().toDouble(&ok);
        return ok && std::isfinite(*d);
    }
    }
}

// A number given to a text column is written as the program shows it.
QString asText(const QVariant &v)
{
    if (v.isNull())
        return {};
    double d = 0;
    // A QString stays as written even when it looks numeric. Other numbers are cut to 15
    // significant digits, which drops binary residue: 81.17999999999999 becomes "81.18".
    if (v.typeId() != QMetaType::QString && isNumeric(v, &d))
        return d == 0.0 ? QStringLiteral("0") : QString::number(d, 'g', 15);
    return v.toString();
}

// A value that is a whole date ("2024-03-05"); invalid for anything else (a year, a month,
// a date with a time).
QDate fullDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QString t = v.toString();
    // Only the 10-character form can be a whole date, so "2024-03" or "2024-03-05 10:00:00" give
    // an invalid date.
    return t.size() == 10 ? QDate::fromString(t, QStringLiteral("yyyy-MM-dd")) : QDate();
}

// Writes one report; the references it holds must outlive run().
class Export
{
public:
    Export(SheetWriter &w, const ExportParams &p, const SheetRows &rows, const SheetExportOptions &o)
        : w(w), p(p), rows(rows), o(o), last(p.lastColumn())
    {
        for (const ExportColumn &c : p.columns) {
            // A column without a field takes the list's first field, or -1 when the list has none.
            // An unknown field also yields -1 through indexOf, and such columns are written blank.
            source.append(c.field.isEmpty() ? (rows.fields.isEmpty() ? -1 : 0) : int(rows.fields.indexOf(c.field)));
            const QString field = c.field.isEmpty() ? rows.fields.value(0) : c.field;
            // A column counts as a date column when its field name contains "日期"; text columns
            // never do.
            dates.append(!c.text && field.contains(QStringLiteral("日期")));
        }
    }

    void run()
    {
        widths();
        // The title spans column A to the last column.
        w.merge(0, 0, 0, last, o.title, titleStyle());
        int row = 1;
        if (p.goodsCard) {
            card();
            // The card fills rows 1 to 3, so the header moves down to row 4.
            row = 4;
        }
        header(row);
        const int first = row + 1;
        for (qsizetype r = 0; r < rows.count; ++r) {
            line(first + int(r), r);
            // Reports the written count after every thousandth row, for example 1000, 2000 and so
            // on.
            if (o.progress && (r + 1) % 1000 == 0)
                o.progress(r + 1);
        }
        // The totals row comes right after the last record; with no records it takes the first
        // data row.
        if (p.totals == ExportParams::Totals::ColumnSums)
            columnSums(first + int(rows.count));
        else if (p.totals == ExportParams::Totals::Balance)
            balance(first + int(rows.count));
        if (p.landscape)
            w.setLandscape();
        w.setFooter(SheetExport::footer(p));
    }

private:
    // A cost column is emptied only when the options ask to hide costs.
    bool blanked(int i) const { return o.hideCost && p.columns.at(i).cost; }

    void widths()
    {
        w.setColumnWidth(0, p.widthA);
        for (int i = 0; i < p.columns.size(); ++i) {
            const ExportColumn &c = p.columns.at(i);
            // Hidden and blanked columns both get width 0, which the writer turns into a hidden
            // column. A negative width keeps the sheet's default.
            if (c.hidden || blanked(i))
                w.setColumnWidth(i + 1, 0);
            else if (c.width >= 0)
                w.setColumnWidth(i + 1, c.width);
        }
    }

    // The goods block of the goods ledger: rows 2 to 4 with labels and values.
    void card()
    {
        const CellStyle s = gridStyle();
        const CellStyle t = gridStyle(false, false, true);
        const QVariantList &g = o.goodsCard;
        w.merge(1, 0, 1, 1, QStringLiteral("商品编码"), s);
        w.writeText(1, 2, asText(g.value(0)), t);
        w.writeText(1, 3, QStringLiteral("商品分类"), s);
        w.write(1, 4, g.value(1), s);
        w.writeText(1, 5, QStringLiteral("商品名称"), s);
        w.merge(1, 6, 1, 9, asText(g.value(2)), s);
        w.merge(2, 0, 2, 1, QStringLiteral("规格"), s);
        w.write(2, 2, g.value(3), s);
        w.writeText(2, 3, QStringLiteral("单位"), s);
        w.write(2, 4, g.value(4), s);
        w.writeText(2, 5, QStringLiteral("采购单价"), s);
        w.write(2, 6, g.value(5), s);
        w.writeText(2, 7, QStringLiteral("销售单价"), s);
        w.merge(2, 8, 2, 9, asText(g.value(6)), s);
        w.merge(3, 0, 3, 1, QStringLiteral("备注"), s);
        w.merge(3, 2, 3, 9, asText(g.value(7)), s);
    }

    void header(int row)
    {
        // Beneath a goods card only the title is centred.
        const CellStyle s = gridStyle(!p.goodsCard, true);
        w.writeText(row, 0, QStringLiteral("序号"), s);
        for (int i = 0; i < p.columns.size(); ++i) {
            const ExportColumn &c = p.columns.at(i);
            w.writeText(row, i + 1, c.caption.isEmpty() ? rows.fields.value(0) : c.caption, s);
        }
    }

    void line(int row, qsizetype r)
    {
        // The running number starts at 1 for list row 0.
        w.write(row, 0, QVariant(qlonglong(r + 1)), p.centreA ? centred : plain);
        for (int i = 0; i < p.columns.size(); ++i) {
            const int src = source.at(i);
            // These cells are still written as blank bordered cells, so the grid has no gaps.
            if (src < 0 || blanked(i)) {
                w.writeText(row, i + 1, QString(), plain);
                continue;
            }
            const QVariant v = rows.value(r, src);
            if (p.columns.at(i).text)
                w.writeText(row, i + 1, asText(v), text);
            else if (const QDate d = fullDate(v); dates.at(i) && d.isValid())
                w.writeDate(row, i + 1, d, plain);
            else
                w.write(row, i + 1, v, plain);
        }
    }

    // The sum of a column over the written rows; null when it has no numbers.
    QVariant sum(int column) const
    {
        // Column 0 is the running number and has no list column to sum.
        const int src = column >= 1 ? source.at(column - 1) : -1;
        if (src < 0)
            return {};
        double total = 0, d = 0;
        bool any = false;
        for (qsizetype r = 0; r < rows.count; ++r)
            if (isNumeric(rows.value(r, src), &d)) {
                total += d;
                any = true;
            }
        return any ? QVariant(total) : QVariant();   // written to four decimals
    }

    void columnSums(int row)
    {
        // Columns not named in totalFields stay null and are written as blank cells. A field that
        // columnOf does not place above 0, or a blanked cost column, gets no sum.
        QVariantList values(last + 1);
        for (const QString &f : p.totalFields) {
            const int c = p.columnOf(f);
            if (c > 0 && !blanked(c - 1))
                values[c] = sum(c);
        }
        for (int c = 0; c <= last; ++c) {
            if (c == 0)
                w.writeText(row, 0, QStringLiteral("合计"), p.centreTotal ? centred : plain);
            else
                w.write(row, c, values.at(c), plain);
        }
    }

    // "合计", the income and expense sums (0 when empty), "结余" and income less expense.
    void balance(int row)
    {
        // The first two totalFields name the income and expense columns. The label "结余" and the
        // difference go in the two cells right after the expense column; a null sum counts as 0.
        // For example, income 500 and expense 120 give 380.
        const int in = p.columnOf(p.totalFields.value(0));
        const int out = p.columnOf(p.totalFields.value(1));
        const double income = sum(in).toDouble();
        const double expense = sum(out).toDouble();
        for (int c = 0; c <= last; ++c) {
            QVariant v;
            if (c == 0)
                v = QStringLiteral("合计");
            else if (c == in)
                v = income;
            else if (c == out)
                v = expense;
            else if (c == out + 1)
                v = QStringLiteral("结余");
            else if (c == out + 2)
                v = income - expense;
            w.write(row, c, v, c == 0 && p.centreTotal ? centred : plain);
        }
    }

    SheetWriter &w;
    const ExportParams &p;
    const SheetRows &rows;
    const SheetExportOptions &o;
    const int last;
    QList<int> source;   // the list column of each sheet column from B on
    QList<bool> dates;   // a date column not kept as text: full dates become date cells
    // Built once per export, so each line reuses the same three styles.
    const CellStyle plain = gridStyle();
    const CellStyle centred = gridStyle(true);
    const CellStyle text = gridStyle(false, false, true);
};
} // namespace

namespace SheetExport {

bool write(const QString &file, const ExportParams &params, const SheetRows &rows,
           const SheetExportOptions &options, QString *error)
{
    // The constructor opens the workbook; when that fails nothing is written, and the caller gets
    // the reason.
    SheetWriter w(file);
    if (!w.ok()) {
        if (error)
            *error = QStringLiteral("无法创建文件");
        return false;
    }
    Export(w, params, rows, options).run();
    // Only close writes the file to disk; a failure reason comes from the library.
    return w.close(error);
}

QString footer(const ExportParams &params)
{
    // &C centres the text; &N and &P are the page count and page number, which the spreadsheet
    // program fills in when printing.
    return QStringLiteral("&C") + params.footerName + QStringLiteral("  共&N页，第&P页");
}

} // namespace SheetExport
