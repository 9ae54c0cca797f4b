/*
 * Runs the sheet read in a child copy of the program and carries the result back as a
 * length-prefixed byte answer. read starts the child with option, path and sheet and collects its
 * standard output under a timer and a size cap while a local event loop runs. It then picks a
 * single reason in a fixed order. Only a normal exit with a fully decodable answer yields the
 * child's own result. childMain is the child's side: it reads with SheetReader, encodes the result
 * and writes it out. The program path and the limits are process-wide statics replaced by
 * setProgram and setLimits.
 */
#include "spreadsheet/isolated_sheet_reader.h"
#include "spreadsheet/sheet_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {
const QByteArray magic = QByteArrayLiteral("HLSHEET1");

// An empty override means the default path beside the application.
QString &programOverride()
{
    static QString p;
    return p;
}

IsolatedSheetReader::Limits &currentLimits()
{
    // read copies this at its start, so a setLimits call made during a read does not affect that
    // read.
    static IsolatedSheetReader::Limits l;
    return l;
}

void putNumber(QByteArray &out, quint32 n)
{
    char b[4];
    // Writes the 4 bytes little-endian, whatever the host's byte order.
    qToLittleEndian(n, b);
    out.append(b, 4);
}

void putText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The prefix is the UTF-8 byte count, not the QString length: "表" is one QChar but three
    // bytes, so its prefix is 3.
    putNumber(out, quint32(utf8.size()));
    out.append(utf8);
}

// Reads the answer front to back; every length is checked against what is left.
class Cursor
{
public:
    explicit Cursor(const QByteArray &bytes) : m_bytes(bytes) {}

    bool number(quint32 *n)
    {
        // Every advance is checked first, so m_at never passes the end and the remainder is never
        // negative.
        if (m_bytes.size() - m_at < 4)
            return false;
        *n = qFromLittleEndian<quint32>(m_bytes.constData() + m_at);
        m_at += 4;
        return true;
    }
    bool text(QString *t)
    {
        quint32 n = 0;
        // The remainder is widened to 64 bits before it is compared with the unsigned 32-bit
        // length.
        if (!number(&n) || quint64(m_bytes.size() - m_at) < n)
            return false;
        *t = QString::fromUtf8(m_bytes.constData() + m_at, qsizetype(n));
        m_at += n;
        return true;
    }
    bool skip(qsizetype n)
    {
        if (m_bytes.size() - m_at < n)
            return false;
        m_at += n;
        return true;
    }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    // Only a reference is kept, so the byte array must outlive the Cursor, as it does inside
    // decode.
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

QString unreadable(const QString &why) { return QStringLiteral("文件无法读取（%1）").arg(why); }
} // namespace

namespace IsolatedSheetReader {

QByteArray encode(const SheetReadResult &result)
{
    QByteArray out = magic;
    putNumber(out, quint32(result.status));
    putText(out, result.reason);
    putNumber(out, quint32(result.table.rows.size()));
    for (const QStringList &row : result.table.rows) {
        putNumber(out, quint32(row.size()));
        for (const QString &cell : row)
            putText(out, cell);
    }
    return out;
}

bool decode(const QByteArray &bytes, SheetReadResult *result)
{
    *result = {};
    if (!bytes.startsWith(magic))
        return false;
    Cursor in(bytes);
    quint32 status = 0, rows = 0;
    // The result is not checked because startsWith has already confirmed the magic bytes are
    // there.
    in.skip(magic.size());
    // An out-of-range status is rejected before the cast to Status, and an oversized row count
    // before any loop.
    if (!in.number(&status) || status > SheetReadResult::NoSheet || !in.text(&result->reason) || !in.number(&rows)
        || rows > quint32(SheetTable::maxRows))
        return false;
    result->status = SheetReadResult::Status(status);
    for (quint32 r = 0; r < rows; ++r) {
        quint32 cells = 0;
        // A cell count above maxColumns is refused before its cells are read.
        if (!in.number(&cells) || cells > quint32(SheetTable::maxColumns))
            return false;
        for (quint32 c = 0; c < cells; ++c) {
            QString text;
            // table.set refusing a cell also makes the whole answer invalid.
            if (!in.text(&text) || !result->table.set(int(r), int(c), text))
                return false;
        }
    }
    // Trailing bytes after the last cell make the answer invalid too.
    if (!in.atEnd())
        return false;
    result->table.trim();
    return true;
}

int childMain(const QString &path, const QString &sheet, std::FILE *out)
{
#ifdef Q_OS_UNIX
    // A reader that crashes on a file leaves no core file behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#endif
    const QByteArray answer = encode(SheetReader::readFile(path, sheet));
    // Success requires every byte to be written and the flush to succeed. Otherwise exit code 1
    // makes read report an error exit.
    const bool written = std::fwrite(answer.constData(), 1, size_t(answer.size()), out) == size_t(answer.size());
    return written && std::fflush(out) == 0 ? 0 : 1;
}

SheetReadResult read(const QString &path, const QString &sheet)
{
    const Limits limits = currentLimits();
    SheetReadResult result;
    QProcess child;
    child.setProgram(program());
    // The arguments follow the form "--read-sheet FILE [SHEET]" that the program is expected to
    // recognise.
    child.setArguments({QString::fromLatin1(option), path, sheet});
    // The child reads end-of-file from standard input, and its error output is discarded, so only
    // standard output carries the answer.
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());

    QByteArray answer;
    bool timedOut = false, tooLarge = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // Output is drained as it arrives. Past maxAnswer the buffer is dropped and the child is
    // killed, and the flag prevents killing it twice.
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &loop, [&] {
        answer += child.readAllStandardOutput();
        if (answer.size() > limits.maxAnswer && !tooLarge) {
            tooLarge = true;
            answer.clear();
            child.kill();
        }
    });
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    // A process that fails to start never emits finished, so the loop has to quit here. Other
    // errors are followed by finished.
    QObject::connect(&child, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    // The kill makes the child finish, and that finished signal ends the loop.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        child.kill();
    });
    child.start();
    if (child.state() != QProcess::NotRunning) {
        timer.start(limits.timeoutMs);
        // Timers, pipe reads and repaints keep running, while clicks and key presses wait until
        // the loop ends.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    timer.stop();
    if (child.state() != QProcess::NotRunning) {   // still running: the loop ended some other way
        child.kill();
        // Waits up to 5 seconds for the killed child to end.
        child.waitForFinished(5000);
    }
    // Picks up bytes still buffered after the loop. This is skipped once tooLarge is set, so the
    // dropped answer stays empty.
    if (!tooLarge)
        answer += child.readAllStandardOutput();

    // The checks run in this order: start failure, timeout, size, crash, exit code, decode. A
    // child killed by the timer is therefore reported as a timeout, not a crash. With the defaults
    // the messages read 30 秒 and 512 MB.
    if (child.error() == QProcess::FailedToStart) {
        result.reason = unreadable(QStringLiteral("无法启动读取程序 %1：%2")
                                       .arg(QDir::toNativeSeparators(child.program()), child.errorString()));
    } else if (timedOut) {
        result.reason = unreadable(QStringLiteral("读取超过 %1 秒，已停止").arg(limits.timeoutMs / 1000.0));
    } else if (tooLarge || answer.size() > limits.maxAnswer) {
        result.reason = unreadable(QStringLiteral("读取结果超过 %1 MB").arg(limits.maxAnswer / (1024.0 * 1024.0)));
    } else if (child.exitStatus() == QProcess::CrashExit) {
        result.reason = unreadable(QStringLiteral("读取程序异常终止，信号 %1").arg(child.exitCode()));
    } else if (child.exitCode() != 0) {
        result.reason = unreadable(QStringLiteral("读取程序出错退出，代码 %1").arg(child.exitCode()));
    } else if (!decode(answer, &result)) {
        // Resetting the result keeps only the reason, discarding any rows decode had filled in.
        result = {};
        result.reason = unreadable(QStringLiteral("读取结果不完整"));
    }
    return result;
}

void setProgram(const QString &p) { programOverride() = p; }

QString program()
{
    if (!programOverride().isEmpty())
        return programOverride();
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("helan_jxc.exe");
#else
    const QString name = QStringLiteral("helan_jxc");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

Limits limits() { return currentLimits(); }
void setLimits(const Limits &l) { currentLimits() = l; }

} // namespace IsolatedSheetReader
