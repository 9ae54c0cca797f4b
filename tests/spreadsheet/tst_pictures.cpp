// Goods pictures: upload with its thumbnail, shrink, delete, view, a file that is not a
// picture, and the gallery with its tiles and thumbnails read as they come into view;
// opened from the goods list's pop-up.
#include "masterdata/picture_store.h"
#include "masterdata/tfrm_pic_list.h"
#include "masterdata/tfrm_pic_m.h"
#include "masterdata/tfrm_pic_v.h"
#include "masterdata/tfrm_shop_m.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"

#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Inserts one enabled goods row with the given code and name, then returns the largest ID in
// SShop. The tests take that ID as the new row's and pass it to PictureStore::picturePath.
int addGoods(const QString &code, const QString &name)
{
    Sql::exec("insert into SShop(theNum,theName,theType,theStand,theUnit,theJH,theXS,theCB,theZK,theKCMin,theKCMax,"
              "theCD,thePH,MName,theCS1,theCS2,theCS3,thePY,theDate,Remark,theState,theDel) "
              "values(?,?,'','','个',1,2,1,100,0,0,'','','','','','','','2024-01-01','','启用','否')",
              {code, name});
    return Sql::scalar("select max(ID) from SShop").toInt();
}

// Writes a w × h image of one colour in the given format and returns the same path, so a call can
// stand where a file name is expected.
QString makeImage(const QString &file, int w, int h, const char *format = "jpg")
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    img.save(file, format);
    return file;
}

// MD5 of the file's bytes, used to tell whether a file is byte for byte the same as another file,
// or the same as before an action.
QByteArray digest(const QString &file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5);
}
} // namespace

class TestPictures : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function: message boxes are answered Ok and recorded messages are
    // cleared, so Msg::lastText() reflects only this test.
    void init()
    {
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
    }
    void uploadShrinkDelete();
    void shrinkRefusesSenselessSizes_data();
    void shrinkRefusesSenselessSizes();
    void notAPictureRefused();
    void galleryTilesAndLazyThumbnails();
    void goodsListOpensPictures();

private:
    QTemporaryDir m_src;
};

void TestPictures::uploadShrinkDelete()
{
    TestDb db;
    const int id = addGoods("P1", "画");
    const QString picture = PictureStore::picturePath(id);
    QVERIFY(!QFile::exists(PictureStore::folder()));   // created by the upload
    TfrmPic_M w;
    w.setPicturePath(picture);
    // With a path set but no file chosen and no picture on disk, all three buttons must be off and
    // the percent must start at 100.
    QVERIFY(!w.uploadButton()->isEnabled() && !w.shrinkButton()->isEnabled() && !w.deleteButton()->isEnabled());
    QCOMPARE(w.percentEdit()->text(), QString("100"));

    QVERIFY(w.chooseFile(makeImage(m_src.filePath("in.jpg"), 800, 600)));
    QVERIFY(!QFile::exists(picture));   // nothing written at "打开"
    w.uploadButton()->click();
    QCOMPARE(Msg::lastText(), QString("图片上传 成功！"));
    // The stored picture must be the source bytes unchanged. The thumbnail is 200 × 200 whatever
    // the 800 × 600 source, and the _temp.jpg file must be gone afterwards.
    QCOMPARE(digest(picture), digest(m_src.filePath("in.jpg")));
    const QString thumb = PictureStore::thumbnailPath(picture);
    QCOMPARE(thumb, picture + "_YS.jpg");
    QCOMPARE(QImage(thumb).size(), QSize(200, 200));
    QVERIFY(!QFile::exists(picture + "_temp.jpg"));
    QCOMPARE(w.pictureWidth(), 800);

    const QByteArray thumbBefore = digest(thumb);
    // 50% of 800 × 600 gives 400 × 300. Shrinking rewrites only the picture, so the thumbnail's
    // digest must not change.
    w.percentEdit()->setText("50");
    w.shrinkButton()->click();
    QCOMPARE(Msg::lastText(), QString("图片压缩 成功！"));
    QCOMPARE(QImage(picture).size(), QSize(400, 300));
    QCOMPARE(digest(thumb), thumbBefore);
    QCOMPARE(w.pictureHeight(), 300);

    TfrmPic_V v;
    v.setPicturePath(picture);
    QCOMPARE(QSize(v.pictureWidth(), v.pictureHeight()), QSize(400, 300));

    // Delete removes both picture and thumbnail; the window then shows width 0 and turns delete
    // off.
    w.deleteButton()->click();
    QCOMPARE(Msg::lastText(), QString("图片删除 成功！"));
    QVERIFY(!QFile::exists(picture) && !QFile::exists(thumb));
    QCOMPARE(w.pictureWidth(), 0);
    QVERIFY(!w.deleteButton()->isEnabled());
}

void TestPictures::shrinkRefusesSenselessSizes_data()
{
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("message");
    // Worked from the 200 × 40 picture below. 0% gives 0 × 0. 1% gives 2 × 0.4, shown as 2 × 0.
    // 9999% gives 19998 × 3999.6, shown as 19998 × 3999. A zero side or the oversized result is
    // refused.
    QTest::newRow("zero") << "0" << "压缩比例 0% 不合适：图片将是 0 × 0 像素，请重新录入！";
    QTest::newRow("to nothing") << "1" << "压缩比例 1% 不合适：图片将是 2 × 0 像素，请重新录入！";
    QTest::newRow("too large") << "9999" << "压缩比例 9999% 不合适：图片将是 19998 × 3999 像素，请重新录入！";
}

void TestPictures::shrinkRefusesSenselessSizes()
{
    QFETCH(QString, percent);
    QFETCH(QString, message);
    TestDb db;
    const QString picture = PictureStore::picturePath(addGoods("P2", "小画"));
    // Uploaded through PictureStore without the window; a refused shrink must leave these bytes as
    // they were.
    QVERIFY(PictureStore::upload(makeImage(m_src.filePath("small.png"), 200, 40, "png"), picture).ok);
    const QByteArray before = digest(picture);
    TfrmPic_M w;
    w.setPicturePath(picture);
    w.percentEdit()->setText(percent);
    w.shrinkButton()->click();
    QCOMPARE(Msg::lastText(), message);
    QCOMPARE(digest(picture), before);
}

void TestPictures::notAPictureRefused()
{
    TestDb db;
    QFile f(m_src.filePath("notes.jpg"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
    f.close();
    TfrmPic_M w;
    w.setPicturePath(PictureStore::picturePath(addGoods("P3", "字")));
    QVERIFY(!w.chooseFile(f.fileName()));
    QCOMPARE(Msg::lastText(), QString("notes.jpg 不是图片文件，请重新选择！"));
    QVERIFY(!w.uploadButton()->isEnabled());
    // PictureStore::upload refuses the same file on its own and writes nothing at the target.
    QVERIFY(!PictureStore::upload(f.fileName(), PictureStore::picturePath(1)).ok);
    QVERIFY(!QFile::exists(PictureStore::picturePath(1)));
}

void TestPictures::galleryTilesAndLazyThumbnails()
{
    TestDb db;
    QList<qint64> ids;
    // Forty goods, so the last tile lies below the first screen; only goods 0, 8 and 39 get
    // pictures.
    for (int i = 0; i < 40; ++i)
        ids << addGoods(QString("G%1").arg(i), QString("商品%1").arg(i));
    const QString src = makeImage(m_src.filePath("g.jpg"), 300, 100);
    for (int i : {0, 8, 39})
        QVERIFY(PictureStore::upload(src, PictureStore::picturePath(ids.at(i))).ok);

    QVariantList values;
    const QString nine = TfrmPic_List::idFilter(ids.mid(0, 9), &values);
    TfrmPic_List small(nine, values);
    QCOMPARE(small.windowTitle(), QString("图片列表"));
    QCOMPARE(small.tileCount(), 9);   // rows of 4, 4 and 1
    // Tiles step 224 across and 240 down from (16, 8), each 216 × 234. Tile 8 is row 2, column 0,
    // at (16, 488). Tile 3 is column 3, at (688, 8). The image sits 8 right and 16 down inside its
    // tile, so tile 5 gives (248, 264).
    QCOMPARE(small.tileRect(8), QRect(16, 2 * 240 + 8, 216, 234));
    QCOMPARE(small.tileRect(3), QRect(3 * 224 + 16, 8, 216, 234));
    QCOMPARE(small.imageRect(5), QRect(224 + 16 + 8, 240 + 8 + 16, 200, 200));
    QCOMPARE(small.tileCaption(8), QString("商品8"));

    // Empty filter and values give all forty goods. Painting is what reads thumbnails, so tile 1
    // is read without one and tile 39 is read only once scrolled to and painted.
    TfrmPic_List all({}, {});
    all.show();
    QVERIFY(QTest::qWaitForWindowExposed(&all));
    all.gallery()->grab(QRect(0, 0, 960, 500));   // what is in view is drawn
    QVERIFY(all.thumbnailRead(0) && all.hasThumbnail(0));
    QVERIFY(all.thumbnailRead(1) && !all.hasThumbnail(1));
    QVERIFY(!all.thumbnailRead(39));
    all.scrollArea()->verticalScrollBar()->setValue(all.scrollArea()->verticalScrollBar()->maximum());
    all.gallery()->grab(all.tileRect(39));
    QVERIFY(all.thumbnailRead(39) && all.hasThumbnail(39));

    // The caller owns each viewer; the title is code then name, and goods 2 has no picture, so its
    // width is 0.
    std::unique_ptr<TfrmPic_V> viewer(all.createViewer(8));
    QCOMPARE(viewer->windowTitle(), QString("G8 商品8"));
    QCOMPARE(viewer->pictureWidth(), 300);
    std::unique_ptr<TfrmPic_V> empty(all.createViewer(2));
    QCOMPARE(empty->pictureWidth(), 0);
}

void TestPictures::goodsListOpensPictures()
{
    TestDb db;
    addGoods("A1", "甲");
    const int b = addGoods("B1", "乙");
    TfrmShop_M w;
    w.nameFilter()->setText("乙");
    w.query();
    w.grid()->selectRowAt(0);
    QStringList items;
    // Separators are listed as "-" so the picture entries can be checked in place, as entries 8 to
    // 12 of the pop-up.
    for (QAction *a : w.popupMenu()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items.mid(8, 5), (QStringList{"-", "图片管理 &I", "查看图片 &K", "图片列表 &B", "-"}));

    // Each create call works on the selected row. The manager gets that goods' picture path, and
    // the list holds that goods alone.
    std::unique_ptr<TfrmPic_M> m(w.createPictureManager());
    QCOMPARE(m->windowTitle(), QString("B1 乙"));
    QCOMPARE(m->picturePath(), PictureStore::picturePath(b));
    std::unique_ptr<TfrmPic_V> v(w.createPictureViewer());
    QCOMPARE(v->windowTitle(), QString("B1 乙"));
    std::unique_ptr<TfrmPic_List> list(w.createPictureList());
    QCOMPARE(list->tileCount(), 1);
    QCOMPARE(list->tileId(0), qint64(b));
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
