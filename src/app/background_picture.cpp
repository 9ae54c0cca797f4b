/*
 * Replaces or removes the picture file under the given folder path, answering with a Result whose
 * message is meant for the user; failures come back as ok false with the reason, not as
 * exceptions.
 */
#include "app/background_picture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

namespace BackgroundPicture {

// appPath is joined without a separator, so it must already end in one.
QString file(const QString &appPath) { return appPath + QStringLiteral("bj.jpg"); }

Result save(const QString &chosen, const QString &appPath)
{
    QFile in(chosen);
    if (!in.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("无法打开背景图文件：\n%1").arg(QDir::toNativeSeparators(chosen))};
    // The picture is held in memory, so the bytes that were test-decoded are exactly the bytes
    // written.
    QByteArray bytes = in.readAll();
    in.close();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "jpg");
    if (reader.read().isNull())
        return {false, QStringLiteral("该文件不是可用的 JPG 图片，背景图没有更换：\n%1").arg(QDir::toNativeSeparators(chosen))};

    QSaveFile out(file(appPath));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return {false, QStringLiteral("背景图保存失败！%1").arg(out.errorString())};
    return {true, QStringLiteral("背景图保存成功！请退出软件后重新登录！")};
}

Result clear(const QString &appPath)
{
    QFile bj(file(appPath));
    // A picture that is already absent counts as cleared.
    if (bj.exists() && !bj.remove())
        return {false, QStringLiteral("背景图清除失败！%1").arg(bj.errorString())};
    return {true, QStringLiteral("背景图清除成功！请退出软件后重新登录！")};
}

} // namespace BackgroundPicture
