// .xlsx: a zip of XML parts. The workbook names the sheets and points through its
// relationships to their parts; texts are mostly in the shared strings; the styles tell
// which numbers are dates or times.
#include "spreadsheet/sheet_reader.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <optional>
#include <zip.h>

namespace {
// No part of a sheet we import comes near this; a zip bomb stops here.
constexpr qint64 maxPartSize = 256LL * 1024 * 1024;

class Zip
{
public:
    explicit Zip(const QByteArray &data)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *src = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
        if (src) {
            m_zip = zip_open_from_source(src, ZIP_RDONLY, &error);
            if (!m_zip)
                zip_source_free(src);
        }
        if (!m_zip)
            m_error = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
    }
    ~Zip()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    bool ok() const { return m_zip != nullptr; }
    QString error() const { return m_error; }

    // A part by its name (names compare without case, as the package format says).
    std::optional<QByteArray> part(const QString &name, QString *error = nullptr) const
    {
        const QByteArray n = name.toUtf8();
        const zip_int64_t index = zip_name_locate(m_zip, n.constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return std::nullopt;
        zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f) {
            if (error)
                *error = QString::fromUtf8(zip_error_strerror(zip_get_error(m_zip)));
            return std::nullopt;
        }
        QByteArray out;
        char buf[65536];
        zip_int64_t got = 0;
        while ((got = zip_fread(f, buf, sizeof buf)) > 0) {
            if (out.size() + got > maxPartSize) {
                zip_fclose(f);
                if (error)
                    *error = QStringLiteral("%1 太大").arg(name);
                return std::nullopt;
            }
            out.append(buf, qsizetype(got));
        }
        const bool failed = got < 0;
        if (failed && error)
            *error = QString::fromUtf8(zip_error_strerror(zip_file_get_error(f)));
        zip_fclose(f);
        if (failed)
            return std::nullopt;
        return out;
    }

private:
    zip_t *m_zip = nullptr;
    QString m_error;
};

// "xl/worksheets/../x.xml" → "xl/x.xml"; a target from the root keeps no leading "/".
QString resolve(const QString &baseDir, const QString &target)
{
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : baseDir + target;
    QStringList out;
    for (const QString &seg : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String(".."))
        {
            if (!out.isEmpty())
                out.removeLast();
        } else if (seg != QLatin1String(".")) {
            out.append(seg);
        }
    }
    return out.join(QLatin1Char('/'));
}

QString dirOf(const QString &part)
{
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relsOf(const QString &part)
{
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    return dirOf(part) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// An attribute by its local name, whatever its namespace prefix ("r:id").
QString attr(const QXmlStreamReader &x, QLatin1String name)
{
    for (const QXmlStreamAttribute &a : x.attributes())
        if (a.name() == name)
            return a.value().toString();
    return {};
}

struct Relationship
{
    QString type;     // the last segment of the type URI: "worksheet", "sharedStrings", ...
    QString target;   // resolved part name
};

QHash<QString, Relationship> relationships(const Zip &zip, const QString &part)
{
    QHash<QString, Relationship> out;
    const auto data = zip.part(relsOf(part));
    if (!data)
        return out;
    QXmlStreamReader x(*data);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
            const QString type = attr(x, QLatin1String("Type"));
            const QString mode = attr(x, QLatin1String("TargetMode"));
            if (mode != QLatin1String("External"))
                out.insert(attr(x, QLatin1String("Id")),
                           {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1),
                            resolve(dirOf(part), attr(x, QLatin1String("Target")))});
        }
    }
    return out;
}

QString firstOfType(const QHash<QString, Relationship> &rels, QLatin1String type, const QString &fallback)
{
    for (const Relationship &r : rels)
        if (r.type == type)
            return r.target;
    return fallback;
}

// The text of a string item (<si> or <is>): its <t> runs, without phonetic guides.
QString itemText(QXmlStreamReader &x)
{
    QString text;
    const QString endName = x.name().toString();
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement() && x.name() == endName)
            break;
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh") || x.name() == QLatin1String("phoneticPr"))
                x.skipCurrentElement();
            else if (x.name() == QLatin1String("t"))
                text += x.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    return text;
}

QStringList sharedStrings(const QByteArray &data)
{
    QStringList out;
    QXmlStreamReader x(data);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            out.append(itemText(x));
    }
    return out;
}

// What a number format makes of a number: the number itself, a date, a time of day, or both.
enum class Shown { Number, Date, Time, DateTime };

// Reads a format code's first section the way a spreadsheet program does: quoted text,
// escaped and padding characters, colours and locales in brackets are no tokens; [h], [mm]
// and [ss] are elapsed times; "m" is minutes next to hours or seconds and months elsewhere;
// AM/PM (and A/P) is a time.
Shown shownByFormatCode(const QString &code)
{
    QString units;   // the date and time letters in order, one per run ("ymd", "hms")
    bool elapsed = false, ampm = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == QLatin1Char('"')) {
            const int close = int(code.indexOf(QLatin1Char('"'), i + 1));
            if (close < 0)
                break;
            i = close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;   // the next character is literal or padding
        } else if (c == QLatin1Char(';')) {
            break;   // later sections are for negatives, zero and text
        } else if (c == QLatin1Char('[')) {
            const int close = int(code.indexOf(QLatin1Char(']'), i));
            if (close < 0)
                break;
            const QString inner = code.mid(i + 1, close - i - 1).toLower();
            static const QRegularExpression elapsedUnit(QStringLiteral("^(h+|m+|s+)$"));
            if (elapsedUnit.match(inner).hasMatch()) {
                elapsed = true;
                units.append(inner.at(0));
            }
            i = close;
        } else if (c == QLatin1Char('a')
                   && (code.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0
                       || code.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0)) {
            ampm = true;
            i += code.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0 ? 4 : 2;
        } else if (c == QLatin1Char('y') || c == QLatin1Char('m') || c == QLatin1Char('d') || c == QLatin1Char('h')
                   || c == QLatin1Char('s')) {
            if (i == 0 || code.at(i - 1).toLower() != c)
                units.append(c);
        }
    }
    bool date = false, time = elapsed || ampm;
    for (int i = 0; i < units.size(); ++i) {
        const QChar u = units.at(i);
        if (u == QLatin1Char('y') || u == QLatin1Char('d'))
            date = true;
        else if (u == QLatin1Char('h') || u == QLatin1Char('s'))
            time = true;
        else if ((i > 0 && units.at(i - 1) == QLatin1Char('h')) || (i + 1 < units.size() && units.at(i + 1) == QLatin1Char('s')))
            time = true;   // minutes
        else
            date = true;   // months
    }
    return date && time ? Shown::DateTime : date ? Shown::Date : time ? Shown::Time : Shown::Number;
}

// The built-in number formats that show dates or times; ids 27 to 36 and 50 to 58 are those
// of Chinese spreadsheets (years and months, month and day, hours and minutes with 上午/下午).
Shown shownByBuiltinFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 || id == 58)
        return Shown::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return Shown::Time;
    if (id == 22)
        return Shown::DateTime;
    return Shown::Number;
}

// For each cell style index: what its number format shows.
QList<Shown> styleShows(const QByteArray &data)
{
    QHash<int, Shown> custom;
    QList<int> formatOfXf;
    QXmlStreamReader x(data);
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("numFmt"))
                custom.insert(attr(x, QLatin1String("numFmtId")).toInt(),
                              shownByFormatCode(attr(x, QLatin1String("formatCode"))));
            else if (x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && x.name() == QLatin1String("xf"))
                formatOfXf.append(attr(x, QLatin1String("numFmtId")).toInt());
        } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    QList<Shown> out;
    out.reserve(formatOfXf.size());
    for (int id : formatOfXf)
        out.append(custom.contains(id) ? custom.value(id) : shownByBuiltinFormat(id));
    return out;
}

// "AB12" → column 27 (zero-based) and row 11; -1 for what is absent.
void cellRef(QStringView ref, int *column, int *row)
{
    qint64 c = 0, r = 0;
    int i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (c > SheetTable::maxColumns)
            break;
    }
    bool digits = false;
    for (; i < ref.size() && ref.at(i).isDigit(); ++i) {
        r = r * 10 + (ref.at(i).unicode() - '0');
        digits = true;
        if (r > SheetTable::maxRows)
            break;
    }
    *column = c > 0 ? int(c - 1) : -1;
    *row = digits && r > 0 ? int(r - 1) : -1;
}

// A number as its format shows it: dates "yyyy-mm-dd", times of day "hh:mm:ss" (an
// elapsed time too: its days are dropped), both with a space between; a number out of the
// calendar's range keeps its digits.
QString shownNumber(double d, Shown shown, bool date1904)
{
    QString text;
    switch (shown) {
    case Shown::Date:
        text = SheetReader::serialDate(d, date1904);
        break;
    case Shown::Time:
        text = SheetReader::serialTime(d);
        break;
    case Shown::DateTime:
        text = SheetReader::serialDateTime(d, date1904);
        break;
    case Shown::Number:
        break;
    }
    return text.isEmpty() ? SheetReader::numberText(d) : text;
}

// A cell written as an ISO 8601 date and time ("2026-01-05T13:30:00Z"), shown as its format says.
QString isoValue(const QString &raw, Shown shown)
{
    const QString date = raw.left(10);
    const int t = int(raw.indexOf(QLatin1Char('T')));
    const QString time = t < 0 ? QStringLiteral("00:00:00") : raw.mid(t + 1, 8);
    if (shown == Shown::Time)
        return t < 0 ? QString() : time;
    if (shown == Shown::DateTime)
        return date + QLatin1Char(' ') + time;
    return date;
}

QString cellValue(const QString &type, const QString &raw, Shown shown, bool date1904, const QStringList &strings)
{
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int i = raw.trimmed().toInt(&ok);
        return ok ? strings.value(i) : QString();
    }
    if (type == QLatin1String("b"))
        return raw.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == QLatin1String("d"))
        return isoValue(raw.trimmed(), shown);
    if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("inlineStr"))
        return raw;
    bool ok = false;
    const double d = raw.trimmed().toDouble(&ok);
    if (!ok)
        return raw;
    return shownNumber(d, shown, date1904);
}

// Reads the <sheetData> of a worksheet part into the table; false when it is too large.
bool readSheet(const QByteArray &data, const QStringList &strings, const QList<Shown> &shows, bool date1904,
               SheetTable &table)
{
    QXmlStreamReader x(data);
    int row = -1, column = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = attr(x, QLatin1String("r")).toInt(&ok);
            row = ok && r > 0 ? r - 1 : row + 1;
            column = -1;
        } else if (x.name() == QLatin1String("c")) {
            int c = -1, r = -1;
            cellRef(attr(x, QLatin1String("r")), &c, &r);
            column = c >= 0 ? c : column + 1;
            const int cellRow = r >= 0 ? r : qMax(row, 0);
            const QString type = attr(x, QLatin1String("t"));
            const int style = attr(x, QLatin1String("s")).toInt();
            QString raw;
            bool inlineText = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
                if (!x.isStartElement())
                    continue;
                if (x.name() == QLatin1String("v")) {
                    raw = x.readElementText(QXmlStreamReader::SkipChildElements);
                } else if (x.name() == QLatin1String("is")) {
                    raw = itemText(x);
                    inlineText = true;
                } else {
                    x.skipCurrentElement();
                }
            }
            const QString value = inlineText ? raw
                                             : cellValue(type, raw, shows.value(style, Shown::Number), date1904, strings);
            if (!table.set(cellRow, column, value))
                return false;
        }
    }
    return true;
}
} // namespace

namespace SheetReader {

SheetReadResult readXlsx(const QByteArray &data, const QString &sheet)
{
    SheetReadResult result;
    Zip zip(data);
    if (!zip.ok()) {
        result.reason = zip.error();
        return result;
    }
    const QString workbook = firstOfType(relationships(zip, QString()), QLatin1String("officeDocument"),
                                         QStringLiteral("xl/workbook.xml"));
    const auto book = zip.part(workbook, &result.reason);
    if (!book) {
        if (result.reason.isEmpty())
            result.reason = QStringLiteral("不是EXCEL文件");
        return result;
    }
    const QHash<QString, Relationship> rels = relationships(zip, workbook);

    QString sheetPart;
    bool date1904 = false;
    QXmlStreamReader x(*book);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("workbookPr")) {
            const QString v = attr(x, QLatin1String("date1904"));
            date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (x.name() == QLatin1String("sheet") && sheetPart.isEmpty()
                   && attr(x, QLatin1String("name")).compare(sheet, Qt::CaseInsensitive) == 0) {
            sheetPart = rels.value(attr(x, QLatin1String("id"))).target;
            if (sheetPart.isEmpty())
                sheetPart = QStringLiteral("-");   // named, but without a part
        }
    }
    if (sheetPart.isEmpty()) {
        result.status = SheetReadResult::NoSheet;
        return result;
    }
    const auto sheetData = zip.part(sheetPart, &result.reason);
    if (!sheetData) {
        if (result.reason.isEmpty())
            result.reason = QStringLiteral("工作表 %1 的内容缺失").arg(sheet);
        return result;
    }
    QStringList strings;
    if (const auto s = zip.part(firstOfType(rels, QLatin1String("sharedStrings"), QStringLiteral("xl/sharedStrings.xml"))))
        strings = sharedStrings(*s);
    QList<Shown> shows;
    if (const auto s = zip.part(firstOfType(rels, QLatin1String("styles"), QStringLiteral("xl/styles.xml"))))
        shows = styleShows(*s);
    if (!readSheet(*sheetData, strings, shows, date1904, result.table)) {
        result.table = {};
        result.reason = QStringLiteral("表格内容太多");
        return result;
    }
    result.table.trim();
    result.status = SheetReadResult::Ok;
    return result;
}

} // namespace SheetReader
