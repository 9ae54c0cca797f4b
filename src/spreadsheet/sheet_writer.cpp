/*
 * Wraps the libxlsxwriter C API. The constructor opens a workbook with one sheet in
 * constant-memory mode, which streams rows to disk. Each write call maps a value to a number,
 * text, date or blank cell. format() turns a CellStyle into a library format, made once per
 * distinct key and reused afterwards. close() writes the file; a writer destroyed without close()
 * closes the workbook and removes the file.
 */
#include "spreadsheet/sheet_writer.h"

#include <QFile>
#include <cmath>
#include <xlsxwriter.h>

namespace {
// The font the sheets are set in, as a Chinese spreadsheet program sets them by default.
const char *const fontName = "宋体";
constexpr int maxCellText = 32767;   // the most characters a cell holds

// Control characters other than tab and line breaks are not allowed in the sheet's XML.
QByteArray cellText(const QString &text)
{
    // The text is cut to the cell limit before cleaning, and each control character is replaced by
    // one space.
    QString t = text.left(maxCellText);
    for (QChar &c : t)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return t.toUtf8();
}

// Four decimals, as the program stores money and quantities; numbers too large for that
// to matter keep all their digits.
double storedPrecision(double v)
{
    if (std::fabs(v) >= 1e11)
        return v;
    // For example, 81.17999999999999 × 10000 rounds to 811800, which gives 81.18. A tiny negative
    // such as -0.00001 rounds to -0 and is stored as 0.
    const double r = std::round(v * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;   // no "-0"
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}
} // namespace

int CellStyle::key() const
{
    // Size fills the low 8 bits and each flag has its own bit above them. Two styles therefore
    // share a format only when every field matches, which holds while size stays below 256.
    return size | (bold << 8) | (centre << 9) | (border << 10) | (text << 11) | (large << 12) | (date << 13);
}

SheetWriter::SheetWriter(const QString &file)
{
    lxw_workbook_options options{};
    // Constant memory writes each row out once a later row starts, so cells must come row by row.
    // Zip64 lets the file grow beyond the plain zip size limits.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    m_file = file;
    const QByteArray name = QFile::encodeName(file);
    m_book = workbook_new_opt(name.constData(), &options);
    if (m_book)
        m_sheet = workbook_add_worksheet(m_book, "Sheet1");
}

SheetWriter::~SheetWriter()
{
    if (m_book) {
        // Abandoned before close(): free what the library holds, leave no partial file.
        workbook_close(m_book);
        QFile::remove(m_file);
    }
}

lxw_format *SheetWriter::format(const CellStyle &style)
{
    const int k = style.key();
    // A style already seen reuses its format, so a long sheet adds no new formats per cell.
    if (lxw_format *f = m_formats.value(k))
        return f;
    lxw_format *f = workbook_add_format(m_book);
    format_set_font_name(f, fontName);
    // The large title font overrides size with 16 points.
    format_set_font_size(f, style.large ? 16 : style.size);
    if (style.bold)
        format_set_bold(f);
    if (style.centre) {
        format_set_align(f, LXW_ALIGN_CENTER);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    }
    if (style.border)
        format_set_border(f, LXW_BORDER_THIN);
    // The text format wins when a style asks for both text and date.
    if (style.text)
        format_set_num_format(f, "@");
    else if (style.date)
        format_set_num_format(f, "yyyy-mm-dd");
    m_formats.insert(k, f);
    return f;
}

void SheetWriter::setColumnWidth(int column, double width)
{
    if (!m_sheet)
        return;
    // Any width of 0 or less hides the column instead of sizing it.
    if (width <= 0) {
        lxw_row_col_options hidden{};
        hidden.hidden = LXW_TRUE;
        worksheet_set_column_opt(m_sheet, lxw_col_t(column), lxw_col_t(column), 0, nullptr, &hidden);
    } else {
        worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
    }
}

void SheetWriter::write(int row, int column, const QVariant &value, const CellStyle &style)
{
    if (!m_sheet)
        return;
    // Only typed numbers become number cells. A numeric string stays text, and a NaN or infinite
    // number falls through to the text case.
    if (isNumber(value) && !value.isNull()) {
        const double d = value.toDouble();
        if (std::isfinite(d)) {
            worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), storedPrecision(d), format(style));
            return;
        }
    }
    if (value.typeId() == QMetaType::QDate) {
        writeDate(row, column, value.toDate(), style);
        return;
    }
    // Anything else, null included, is written as text; an empty text becomes a blank cell that
    // keeps the style's borders.
    writeText(row, column, value.isNull() ? QString() : value.toString(), style);
}

void SheetWriter::writeText(int row, int column, const QString &text, const CellStyle &style)
{
    if (!m_sheet)
        return;
    if (text.isEmpty()) {
        worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(column), format(style));
        return;
    }
    const QByteArray utf8 = cellText(text);
    worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(), format(style));
}

void SheetWriter::writeDate(int row, int column, const QDate &date, const CellStyle &style)
{
    if (!m_sheet)
        return;
    // Valid dates outside the years 1900 to 9999 are written as ISO text; an invalid date becomes
    // a blank cell.
    if (!date.isValid() || date.year() < 1900 || date.year() > 9999) {
        writeText(row, column, date.isValid() ? date.toString(Qt::ISODate) : QString(), style);
        return;
    }
    CellStyle s = style;
    s.date = true;
    lxw_datetime dt{date.year(), date.month(), date.day(), 0, 0, 0};
    worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(column), &dt, format(s));
}

void SheetWriter::merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
                        const CellStyle &style)
{
    if (!m_sheet)
        return;
    // A one-cell range is written as a plain cell rather than a merge.
    if (firstRow == lastRow && firstColumn == lastColumn) {
        writeText(firstRow, firstColumn, text, style);
        return;
    }
    const QByteArray utf8 = cellText(text);
    worksheet_merge_range(m_sheet, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                          lxw_col_t(lastColumn), utf8.constData(), format(style));
}

void SheetWriter::setLandscape()
{
    if (m_sheet)
        worksheet_set_landscape(m_sheet);
}

void SheetWriter::setFooter(const QString &footer)
{
    if (!m_sheet)
        return;
    m_footer = footer.toUtf8();
    worksheet_set_footer(m_sheet, m_footer.constData());
}

bool SheetWriter::close(QString *error)
{
    if (!m_book) {
        if (error)
            *error = QStringLiteral("无法创建文件");
        return false;
    }
    const lxw_error e = workbook_close(m_book);
    // Both are cleared whatever the result, so the destructor does nothing after close.
    m_book = nullptr;
    m_sheet = nullptr;
    if (e != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(e));
        return false;
    }
    return true;
}
