#pragma once
// Goods pictures: "Image/<ID>.jpg" beside the program and its 200 × 200 thumbnail
// "Image/<ID>.jpg_YS.jpg". Nothing in the database records them; a missing file is simply
// no picture. Every file operation is checked and its failure reported; files are written
// through a temporary file, so a failed write never leaves half a picture.
#include <QString>

namespace PictureStore {

struct Result
{
    bool ok = false;
    QString message;
};

QString folder();                              // myAppPath + "Image/"
QString picturePath(qint64 goodsId);           // folder() + "<ID>.jpg"
QString thumbnailPath(const QString &picture); // picture + "_YS.jpg"

// Whether the file holds a picture that can be read; the refusal message otherwise.
Result checkPicture(const QString &file);

// The chosen file becomes the goods' picture (re-encoded when it is not a JPEG) and a new
// thumbnail is made; the folder is created when missing. "图片上传 成功！"
Result upload(const QString &source, const QString &picture);

// The picture scaled to percent % of its width and height (integer arithmetic), written
// over it as JPEG of quality 100; the thumbnail is kept. Both sides must stay between 1
// and maxSide pixels. "图片压缩 成功！"
Result shrink(const QString &picture, int percent);
constexpr int maxSide = 10000;

// The picture and its thumbnail deleted. "图片删除 成功！"
Result remove(const QString &picture);

} // namespace PictureStore
