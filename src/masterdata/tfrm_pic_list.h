#pragma once
// "图片列表": the thumbnails of many goods, four to a row, each in a frame captioned with the
// goods name (216 × 234, the picture 200 × 200 inside). Thumbnails are read as their tiles
// scroll into view, so a list of thousands opens at once. Clicking a picture opens the
// viewer on the full picture.
#include <QDialog>
#include <QList>
#include <QRect>
#include <QVariantList>

class QScrollArea;
class TfrmPic_V;
class PicGallery;

class TfrmPic_List : public QDialog
{
    Q_OBJECT
public:
    // where: a filter over SShop (" AND (...)" with "?" placeholders) and its values.
    TfrmPic_List(const QString &where, const QVariantList &values, QWidget *parent = nullptr);

    // The filter for a set of goods keys: " AND (ID IN (?,?,…))" with `values` the keys.
    static QString idFilter(const QList<qint64> &ids, QVariantList *values);

    int tileCount() const;
    QRect tileRect(int index) const;          // the frame, in the gallery's coordinates
    QRect imageRect(int index) const;
    qint64 tileId(int index) const;
    QString tileCaption(int index) const;
    bool thumbnailRead(int index) const;      // read (whether or not the file exists)
    bool hasThumbnail(int index) const;       // a thumbnail file was found and shown
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *gallery() const;

    // The viewer a click on tile `index` opens (the caller shows it).
    TfrmPic_V *createViewer(int index);

private:
    QScrollArea *m_scroll;
    PicGallery *m_gallery;
};
