/*
 * Sends the drawer pulse to the receipt printer by one of two routes chosen from the settings:
 * written to a file path with QFile, or sent as a one-document raw job on a CUPS queue over the
 * default server connection. open checks the on flag and a non-empty target before choosing the
 * route. Each failure writes a reason into *error, so error must not be null when the drawer is
 * on; on success *error is left untouched.
 */
#include "posting/print/cash_drawer.h"

#include <QFile>

#include <cups/cups.h>

namespace CashDrawer {

QByteArray pulse()
{
    // The length is given explicitly because the bytes contain a zero; the plain char-pointer
    // constructor would stop there and drop the rest.
    return QByteArray("\x1b\x70\x00\x19\xfa", 5);
}

namespace {

bool toFile(const QString &path, QString *error)
{
    QFile f(path);
    // A device file is written as it is; a plain file (a test, a spooler's drop folder)
    // gets the pulse appended.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *error = QStringLiteral("钱箱没有打开：不能写入 %1（%2）").arg(path, f.errorString());
        return false;
    }
    const QByteArray bytes = pulse();
    // A short write counts as a failure, the same as an error.
    if (f.write(bytes) != bytes.size()) {
        *error = QStringLiteral("钱箱没有打开：写入 %1 失败（%2）").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool toQueue(const QString &queue, QString *error)
{
    const QByteArray name = queue.toUtf8();
    // A job id of 0 means the queue refused the job, and nothing further is sent.
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), "cash drawer", 0, nullptr);
    if (job == 0) {
        *error = QStringLiteral("钱箱没有打开：打印机 %1 不能接受任务（%2）").arg(queue, QString::fromUtf8(cupsLastErrorString()));
        return false;
    }
    const QByteArray bytes = pulse();
    // Because of the short-circuit, the bytes are written only when the document was accepted; the
    // final 1 marks this as the job's last document.
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, "drawer", CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE
              && cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) == HTTP_STATUS_CONTINUE;
    // The finish call comes before `&& ok`, so the document is closed even after a failed start or
    // write. Its result is then combined with the earlier outcome.
    ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK && ok;
    if (!ok)
        *error = QStringLiteral("钱箱没有打开：发送到打印机 %1 失败（%2）").arg(queue, QString::fromUtf8(cupsLastErrorString()));
    return ok;
}

} // namespace

bool open(const CashDrawerSettings &settings, QString *error)
{
    // With the drawer switched off, open reports success without reading the target or touching
    // *error.
    if (!settings.on)
        return true;
    const QString target = settings.target.trimmed();
    if (target.isEmpty()) {
        *error = QStringLiteral("钱箱没有打开：本店信息中没有设置钱箱的打印机或设备文件。");
        return false;
    }
    // The second entry of kinds() selects the file route; every other kind, an unrecognised one
    // included, goes to a printer queue.
    if (settings.kind == CashDrawerSettings::kinds().at(1))
        return toFile(target, error);
    return toQueue(target, error);
}

bool open(QString *error)
{
    return open(CashDrawerSettings::load(), error);
}

} // namespace CashDrawer
