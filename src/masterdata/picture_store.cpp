/*
 * Manages goods pictures and their thumbnails as JPEG files on disk. upload checks the source,
 * decodes it once, then either copies a JPEG byte for byte or re-encodes another format, and
 * always makes the thumbnail from the decoded image. shrink rescales the picture in place; remove
 * deletes both files. Every write goes through saveJpeg or a QSaveFile, and each failure becomes a
 * Result whose message is "<action> 失败：<reason>".
 */
#include "masterdata/picture_store.h"
#include "storage/globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace {
// Side of the square thumbnail; the picture is stretched to it, not cropped.
constexpr int thumbnailSide = 200;
constexpr int jpegQuality = 100;

PictureStore::Result failed(const QString &what, const QString &reason)
{
    return {false, QStringLiteral("%1 失败：%2").arg(what, reason)};
}

// Writes the image as JPEG through a temporary file that replaces `file` only when complete.
QString saveJpeg(const QImage &image, const QString &file)
{
    // QSaveFile writes to a temporary file; cancelWriting or a failed commit leaves any existing
    // file at `file` unchanged.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    QImageWriter writer(&out, "jpg");
    writer.setQuality(jpegQuality);
    if (!writer.write(image)) {
        out.cancelWriting();
        return writer.errorString();
    }
    if (!out.commit())
        return out.errorString();
    return {};
}

QString ensureFolder(const QString &picture)
{
    // mkpath also succeeds when the folder already exists, so this is only an error when creation
    // fails.
    const QString dir = QFileInfo(picture).absolutePath();
    if (!QDir().mkpath(dir))
        return QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(dir));
    return {};
}
} // namespace

namespace PictureStore {

// Paths are built from myAppPath alone; nothing in the database holds them.
QString folder() { return myAppPath + QStringLiteral("Image/"); }
QString picturePath(qint64 goodsId) { return folder() + QString::number(goodsId) + QStringLiteral(".jpg"); }
QString thumbnailPath(const QString &picture) { return picture + QStringLiteral("_YS.jpg"); }

Result checkPicture(const QString &file)
{
    QImageReader reader(file);
    // An empty size counts as unreadable too, so a file whose header gives no dimensions is
    // refused before any decoding.
    if (!reader.canRead() || reader.size().isEmpty())
        return {false, QStringLiteral("%1 不是图片文件，请重新选择！").arg(QFileInfo(file).fileName())};
    return {true, {}};
}

Result upload(const QString &source, const QString &picture)
{
    const QString what = QStringLiteral("图片上传");
    const Result check = checkPicture(source);
    if (!check.ok)
        return check;
    QImageReader reader(source);
    // The format is taken before reading; for a JPEG it chooses the byte copy below.
    const QByteArray format = reader.format();
    // Orientation metadata is not applied, so the decoded pixels, and the thumbnail made from
    // them, keep the stored orientation.
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (image.isNull())
        return failed(what, reader.errorString());
    if (const QString e = ensureFolder(picture); !e.isEmpty())
        return failed(what, e);

    if (format == "jpeg" || format == "jpg") {
        // A JPEG is kept as it was chosen, byte for byte.
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return failed(what, in.errorString());
        QSaveFile out(picture);
        if (!out.open(QIODevice::WriteOnly))
            return failed(what, out.errorString());
        const QByteArray bytes = in.readAll();
        // A short write or a failed commit is one failure; the old picture stays until commit
        // succeeds.
        if (out.write(bytes) != bytes.size() || !out.commit())
            return failed(what, out.errorString());
    } else if (const QString e = saveJpeg(image, picture); !e.isEmpty()) {
        return failed(what, e);
    }
    // The thumbnail: the picture stretched to 200 × 200.
    const QImage thumb = image.scaled(thumbnailSide, thumbnailSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // This is written after the picture, so a failure here leaves the new picture beside the
    // previous thumbnail.
    if (const QString e = saveJpeg(thumb, thumbnailPath(picture)); !e.isEmpty())
        return failed(what, e);
    return {true, QStringLiteral("图片上传 成功！")};
}

Result shrink(const QString &picture, int percent)
{
    const QString what = QStringLiteral("图片压缩");
    QImageReader reader(picture);
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (image.isNull())
        return failed(what, reader.errorString());
    // qint64 keeps percent × width from overflowing int; 50 % of 3000 × 2000 gives 1500 × 1000,
    // while 1 % of 50 × 80 gives 0 × 0 and is refused.
    const qint64 w = qint64(percent) * image.width() / 100;
    const qint64 h = qint64(percent) * image.height() / 100;
    if (w < 1 || h < 1 || w > maxSide || h > maxSide)
        return {false, QStringLiteral("压缩比例 %1% 不合适：图片将是 %2 × %3 像素，请重新录入！").arg(percent).arg(w).arg(h)};
    const QImage scaled = image.scaled(int(w), int(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (const QString e = saveJpeg(scaled, picture); !e.isEmpty())
        return failed(what, e);
    return {true, QStringLiteral("图片压缩 成功！")};
}

Result remove(const QString &picture)
{
    const QString what = QStringLiteral("图片删除");
    // A file that does not exist is skipped, so removing a goods item without a picture succeeds;
    // the loop stops at the first failed deletion.
    for (const QString &f : {picture, thumbnailPath(picture)}) {
        QFile file(f);
        if (file.exists() && !file.remove())
            return failed(what, file.errorString());
    }
    return {true, QStringLiteral("图片删除 成功！")};
}

} // namespace PictureStore
