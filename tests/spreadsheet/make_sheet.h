#pragma once
// Spreadsheet files for the tests, written by independent writers: .xlsx by openpyxl
// (shared strings, dates with a date format), .xls by xlwt. A value is a text, a number,
// a QDate (written as a date cell) or null (no cell).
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

inline bool makeSheets(const QString &file, const QList<SheetSpec> &sheets)
{
    static const char *script = R"PY(
import datetime, json, sys
spec = json.load(sys.stdin)
path = sys.argv[1]
def value(v):
    if isinstance(v, dict):
        return datetime.date.fromisoformat(v['date'])
    return v
if path.endswith('.xlsx'):
    import openpyxl
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for s in spec:
        ws = wb.create_sheet(s['name'])
        for r, row in enumerate(s['rows'], 1):
            for c, v in enumerate(row, 1):
                if v is None:
                    continue
                cell = ws.cell(row=r, column=c, value=value(v))
                if isinstance(v, dict):
                    cell.number_format = 'yyyy/m/d'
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
                if isinstance(v, dict):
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
                if (v.typeId() == QMetaType::QDate)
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
