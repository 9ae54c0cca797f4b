#pragma once
// Reads an .xlsx file back with an independent reader (openpyxl, run by Debian's python)
// and gives what it found as JSON: per cell its value and kind ("n" number, "s" text,
// "d" date as "yyyy-mm-dd", "" empty), font, bold, size, centring, border and number format; the merged ranges, the
// column widths and hidden columns, the page orientation and the centre footer.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTest>

inline QJsonObject readBack(const QString &file)
{
    static const char *script = R"PY(
import datetime, json, sys, openpyxl
from openpyxl.utils import get_column_letter
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = []
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column):
    out = []
    for c in row:
        v = c.value
        kind = '' if v is None else ('n' if isinstance(v, (int, float)) and not isinstance(v, bool) else 's')
        if isinstance(v, (datetime.date, datetime.datetime)):
            kind, v = 'd', v.strftime('%Y-%m-%d')
        b = c.border
        out.append({'v': v if kind else None, 't': kind, 'font': c.font.name, 'size': c.font.sz,
                    'bold': bool(c.font.b), 'centre': c.alignment.horizontal == 'center',
                    'vcentre': c.alignment.vertical == 'center',
                    'border': all(s is not None and s.style == 'thin' for s in (b.left, b.right, b.top, b.bottom)),
                    'format': c.number_format})
    cells.append(out)
widths = {}
for i in range(1, ws.max_column + 1):
    d = ws.column_dimensions[get_column_letter(i)]
    widths[get_column_letter(i)] = {'width': d.width, 'hidden': bool(d.hidden)}
print(json.dumps({'sheet': ws.title, 'cells': cells, 'merged': sorted(str(r) for r in ws.merged_cells.ranges),
                  'widths': widths, 'orientation': ws.page_setup.orientation,
                  'footer': ws.oddFooter.center.text}, ensure_ascii=False))
)PY";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("openpyxl: %s", p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
