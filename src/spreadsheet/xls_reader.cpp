// .xls (the binary format of older spreadsheet programs), read by FreeXL, which gives
// texts in UTF-8 and dates and times already as text: "yyyy-mm-dd", "hh:mm:ss" and
// "yyyy-mm-dd hh:mm:ss".
#include "spreadsheet/sheet_reader.h"

#include <QDate>
#include <QFile>
#include <freexl.h>

namespace {
// Owns a FreeXL handle, opening the file when built and closing it when destroyed. Copying is
// disabled, so the handle is closed exactly once.
class Xls
{
public:
    // FreeXL fills in both the status and the handle; a failed open leaves ok() false.
    explicit Xls(const QString &path) { m_status = freexl_open(QFile::encodeName(path).constData(), &m_handle); }
    ~Xls()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    Xls(const Xls &) = delete;
    Xls &operator=(const Xls &) = delete;

    // Both the status and the handle are needed: an OK status with no handle still counts as
    // failure.
    bool ok() const { return m_status == FREEXL_OK && m_handle; }
    int status() const { return m_status; }
    const void *handle() const { return m_handle; }

private:
    const void *m_handle = nullptr;
    int m_status = FREEXL_OK;
};

// FreeXL rounds a time to the nearest second but does not carry: just before midnight it
// gives "24:00:00". That is the next day's 00:00:00, as the .xlsx reader gives it.
QString carriedMidnight(const QString &text)
{
    if (text == QLatin1String("24:00:00"))
        return QStringLiteral("00:00:00");
    if (text.size() == 19 && text.endsWith(QLatin1String(" 24:00:00"))) {
        // For example, "2024-02-28 24:00:00" becomes "2024-02-29 00:00:00". A date part that does
        // not parse leaves the text as it came.
        const QDate next = QDate::fromString(text.left(10), Qt::ISODate).addDays(1);
        if (next.isValid())
            return next.toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    }
    return text;
}

QString cellText(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        // Whole numbers print without a decimal point, such as "100".
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return SheetReader::numberText(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
        // A missing text pointer gives an empty cell, which the table never stores.
        return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    case FREEXL_CELL_TIME:
    case FREEXL_CELL_DATETIME:
        return v.value.text_value ? carriedMidnight(QString::fromUtf8(v.value.text_value)) : QString();
    default:
        return {};
    }
}
} // namespace

namespace SheetReader {

SheetReadResult readXls(const QString &path, const QString &sheet)
{
    SheetReadResult result;
    Xls xls(path);
    if (!xls.ok()) {
        result.reason = QStringLiteral("不是可以读取的EXCEL文件（FreeXL %1）").arg(xls.status());
        return result;
    }
    unsigned int info = 0;
    // Only a password-protected file is refused here; when the query itself fails, reading goes
    // on.
    if (freexl_get_info(xls.handle(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        result.reason = QStringLiteral("文件有密码保护");
        return result;
    }
    unsigned int sheets = 0;
    freexl_get_info(xls.handle(), FREEXL_BIFF_SHEET_COUNT, &sheets);
    int index = -1;
    // The first sheet whose name matches, ignoring case, wins. FreeXL takes a sheet index as
    // unsigned short, so the search stops below 65535.
    for (unsigned int i = 0; i < sheets && i < 65535 && index < 0; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(xls.handle(), (unsigned short)i, &name) == FREEXL_OK && name
            && QString::fromUtf8(name).compare(sheet, Qt::CaseInsensitive) == 0)
            index = int(i);
    }
    if (index < 0) {
        result.status = SheetReadResult::NoSheet;
        return result;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xls.handle(), (unsigned short)index) != FREEXL_OK
        || freexl_worksheet_dimensions(xls.handle(), &rows, &columns) != FREEXL_OK) {
        result.reason = QStringLiteral("无法读取工作表 %1").arg(sheet);
        return result;
    }
    // Every row and column inside the sheet's dimensions is visited; a cell FreeXL cannot read is
    // skipped and stays empty.
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(xls.handle(), r, c, &v) != FREEXL_OK)
                continue;
            // When the table would pass its limits, the partial table is dropped, so the caller
            // gets a reason and no rows.
            if (!result.table.set(int(r), int(c), cellText(v))) {
                result.table = {};
                result.reason = QStringLiteral("表格内容太多");
                return result;
            }
        }
    // Trailing empty rows are dropped, as the .xlsx reader does.
    result.table.trim();
    result.status = SheetReadResult::Ok;
    return result;
}

SheetReadResult readFile(const QString &path, const QString &sheet)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        SheetReadResult r;
        r.reason = f.errorString();
        return r;
    }
    // Files above 512 MB are refused before any bytes are read; below that, an .xlsx is read into
    // memory whole.
    if (f.size() > 512LL * 1024 * 1024) {
        SheetReadResult r;
        r.reason = QStringLiteral("文件太大");
        return r;
    }
    // Peeking leaves the read position at the start, so readAll still gets every byte.
    const QByteArray head = f.peek(8);
    // An .xlsx is a zip ("PK"); everything else goes to the .xls reader, which knows its own.
    if (head.startsWith("PK")) {
        const QByteArray data = f.readAll();
        return readXlsx(data, sheet);
    }
    // The file is closed before FreeXL opens it again by its path.
    f.close();
    return readXls(path, sheet);
}

} // namespace SheetReader
