#pragma once
// Spreadsheet files for the tests, written by independent writers: .xlsx by openpyxl
// (shared strings, dates with a date format), .xls by xlwt. A value is a text, a number,
// a QDate (written as a date cell), a number with a format (formatted()) or null (no cell).
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QVariantList>

struct SheetSpec
{
    QString name = QStringLiteral("Sheet1");
    QList<QVariantList> rows;
};

// A number cell with a number format: an int is a built-in format's id, a text a format
// code of the sheet's own. The .xls writer knows the built-in ids 14 to 22 and 45 to 47
// only and leaves other ids' cells out.
inline QVariant formatted(double number, const QVariant &format)
{
    return QVariantMap{{QStringLiteral("number"), number}, {QStringLiteral("format"), format}};
}

inline bool makeSheets(const QString &file, const QList<SheetSpec> &sheets)
{
    static const char *script = R"PY(
import datetime, json, sys
spec = json.load(sys.stdin)
path = sys.argv[1]
def value(v):
    if isinstance(v, dict):
        return v['number'] if 'format' in v else datetime.date.fromisoformat(v['date'])
    return v
XLS_BUILTIN = {14: 'M/D/YY', 15: 'D-MMM-YY', 16: 'D-MMM', 17: 'MMM-YY', 18: 'h:mm AM/PM', 19: 'h:mm:ss AM/PM',
               20: 'h:mm', 21: 'h:mm:ss', 22: 'M/D/YY h:mm', 45: 'mm:ss', 46: '[h]:mm:ss', 47: 'mm:ss.0'}
if path.endswith('.xlsx'):
    import openpyxl
    from openpyxl.styles.numbers import BUILTIN_FORMATS
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for s in spec:
        ws = wb.create_sheet(s['name'])
        for r, row in enumerate(s['rows'], 1):
            for c, v in enumerate(row, 1):
                if v is None:
                    continue
                cell = ws.cell(row=r, column=c, value=value(v))
                if isinstance(v, dict) and isinstance(v.get('format'), int):
                    cell.number_format = BUILTIN_FORMATS.get(v['format'], 'General')
                    cell._style.numFmtId = v['format']
                elif isinstance(v, dict):
                    cell.number_format = v.get('format', 'yyyy/m/d')
    wb.save(path)
else:
    import xlwt
    wb = xlwt.Workbook(encoding='utf-8')
    date = xlwt.easyxf(num_format_str='yyyy-mm-dd')
    for s in spec:
        ws = wb.add_sheet(s['name'])
        for r, row in enumerate(s['rows']):
            for c, v in enumerate(row):
                if v is None:
                    continue
                if isinstance(v, dict) and 'format' in v:
                    f = XLS_BUILTIN.get(v['format']) if isinstance(v['format'], int) else v['format']
                    if f is not None:
                        ws.write(r, c, value(v), xlwt.easyxf(num_format_str=f))
                elif isinstance(v, dict):
                    ws.write(r, c, value(v), date)
                else:
                    ws.write(r, c, v)
    wb.save(path)
)PY";
    QJsonArray all;
    for (const SheetSpec &s : sheets) {
        QJsonArray rows;
        for (const QVariantList &row : s.rows) {
            QJsonArray cells;
            for (const QVariant &v : row) {
                if (v.typeId() == QMetaType::QVariantMap)
                    cells.append(QJsonObject::fromVariantMap(v.toMap()));
                else if (v.typeId() == QMetaType::QDate)
                    cells.append(QJsonObject{{QStringLiteral("date"), v.toDate().toString(Qt::ISODate)}});
                else
                    cells.append(QJsonValue::fromVariant(v));
            }
            rows.append(cells);
        }
        all.append(QJsonObject{{QStringLiteral("name"), s.name}, {QStringLiteral("rows"), rows}});
    }
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), file});
    p.write(QJsonDocument(all).toJson());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("sheet writer: %s", p.readAllStandardError().constData());
        return false;
    }
    return true;
}

inline bool makeSheet(const QString &file, const QList<QVariantList> &rows)
{
    return makeSheets(file, {SheetSpec{QStringLiteral("Sheet1"), rows}});
}
