/*
 * Shows the pictures of a filtered set of goods as a grid of tiles. The constructor reads ID and
 * name of undeleted SShop rows matching the caller's filter and gives them to PicGallery. The
 * gallery sizes itself to hold every row but paints only tiles in the exposed area. It reads each
 * thumbnail on a tile's first paint and caches it by tile index. A click on a tile's picture
 * builds a TfrmPic_V for that goods key and runs it modally. idFilter builds the key filter the
 * constructor takes.
 */
#include "masterdata/tfrm_pic_list.h"
#include "masterdata/picture_store.h"
#include "masterdata/tfrm_pic_v.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "ui/message_layer.h"

#include <QHash>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QSet>
#include <QStyleOption>
#include <QVBoxLayout>
#include <functional>

namespace {
// Tiles are 216×234 on a 224×240 pitch, leaving gaps of 8 across and 6 down, with the grid inset
// 16 from the left and 8 from the top.
constexpr int perRow = 4, tileW = 216, tileH = 234, stepX = 224, stepY = 240, left0 = 16, top0 = 8;
// The picture square sits 8 right and 16 down inside its tile, below the caption.
constexpr int imageX = 8, imageY = 16, imageSide = 200;
} // namespace

// The tiles, painted rather than built from widgets: only what is in view is drawn, and a
// thumbnail is read the first time its tile is drawn.
class PicGallery : public QWidget
{
public:
    // One goods row: the key finds the picture file and opens the viewer, and the name is the
    // caption.
    struct Tile
    {
        qint64 id;
        QString name;
    };

    explicit PicGallery(QWidget *parent) : QWidget(parent) {}

    void setTiles(QList<Tile> tiles)
    {
        m_tiles = std::move(tiles);
        // Rounds up: 5 tiles give (5 + 3) / 4 = 2 rows.
        const int rows = int((m_tiles.size() + perRow - 1) / perRow);
        // With no child widgets, this fixed size is what lets the scroll area scroll over the
        // whole grid. For 10 tiles (3 rows) it is 16 + 4·224 = 912 wide and 8 + 3·240 = 728 tall.
        setFixedSize(left0 + perRow * stepX, top0 + rows * stepY);
    }

    // Tile i sits in column i % 4 and row i / 4. Tile 5 is at x = 1·224 + 16 = 240, y = 1·240 + 8
    // = 248.
    QRect tileRect(int i) const { return {(i % perRow) * stepX + left0, (i / perRow) * stepY + top0, tileW, tileH}; }
    QRect imageRect(int i) const { return {tileRect(i).topLeft() + QPoint(imageX, imageY), QSize(imageSide, imageSide)}; }

    const QList<Tile> &tiles() const { return m_tiles; }
    bool read(int i) const { return m_thumbs.contains(i); }
    // A file that failed to load is cached as a null pixmap, so read() is true and found() is
    // false, and the file is not tried again.
    bool found(int i) const { return !m_thumbs.value(i).isNull(); }
    std::function<void(int)> clicked;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        const QRect area = event->rect();
        // Paints only the rows overlapping the exposed rectangle. A rectangle from y = 300 to 700
        // gives rows (300 − 8) / 240 = 1 through (700 − 8) / 240 = 2.
        const int firstRow = qMax(0, (area.top() - top0) / stepY);
        const int lastRow = (area.bottom() - top0) / stepY;
        for (int row = firstRow; row <= lastRow; ++row)
            for (int col = 0; col < perRow; ++col) {
                const int i = row * perRow + col;
                // Tiles fill in index order, so once one index is past the list every later one is
                // too.
                if (i >= m_tiles.size())
                    return;
                drawTile(p, i);
            }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        const QPoint pos = event->position().toPoint();
        const int col = (pos.x() - left0) / stepX, row = (pos.y() - top0) / stepY;
        const int i = row * perRow + col;
        // The margin checks matter because truncating division would map a click at x = 10 to
        // column 0. Only the picture square counts, not the caption, the frame or the gaps.
        if (pos.x() >= left0 && pos.y() >= top0 && col < perRow && i < m_tiles.size() && imageRect(i).contains(pos)
            && clicked)
            clicked(i);
    }

private:
    void drawTile(QPainter &p, int i)
    {
        // A group-box frame captioned with the goods name, the caption over the frame's top line.
        const QRect r = tileRect(i);
        const QFontMetrics fm = fontMetrics();
        QStyleOptionFrame frame;
        frame.initFrom(this);
        // The frame starts half a line down, so the caption drawn from the tile's top sits centred
        // on the frame's top line.
        frame.rect = r.adjusted(0, fm.height() / 2, 0, 0);
        frame.lineWidth = 1;
        style()->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &p, this);
        // The caption is elided to leave 8 pixels on each side within the tile.
        const QString caption = fm.elidedText(m_tiles.at(i).name, Qt::ElideRight, r.width() - 16);
        const QRect label(r.left() + 8, r.top(), fm.horizontalAdvance(caption) + 4, fm.height());
        // Filling with the window colour blanks the frame line behind the text.
        p.fillRect(label, palette().window());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(label, Qt::AlignCenter, caption);
        // The thumbnail is read on first draw only. The result is cached even when null, so each
        // file is opened at most once.
        if (!m_thumbs.contains(i))
            m_thumbs.insert(i, QPixmap(PictureStore::thumbnailPath(PictureStore::picturePath(m_tiles.at(i).id))));
        const QPixmap &pix = m_thumbs[i];
        if (pix.isNull())
            return;
        // Scales down to fit 200×200 keeping the aspect ratio, never up. A 400×200 thumbnail
        // becomes 200×100, while a 100×50 one stays 100×50.
        const QSize size = pix.size().scaled(QSize(imageSide, imageSide), Qt::KeepAspectRatio).boundedTo(pix.size());
        QRect target(QPoint(), size);
        target.moveCenter(imageRect(i).center());
        p.drawPixmap(target, pix);
    }

    QList<Tile> m_tiles;
    QHash<int, QPixmap> m_thumbs;
};

TfrmPic_List::TfrmPic_List(const QString &where, const QVariantList &values, QWidget *parent)
    : QDialog(parent), m_scroll(new QScrollArea(this)), m_gallery(new PicGallery(m_scroll))
{
    setWindowTitle(QStringLiteral("图片列表"));
    QList<PicGallery::Tile> tiles;
    try {
        // The caller's filter is appended after theDel='否', so it only narrows the undeleted
        // goods. `values` bind its placeholders in order.
        QSqlQuery q = Sql::exec(QStringLiteral("select ID, theName from SShop where (theDel='否')") + where
                                    + QStringLiteral(" ORDER BY ID"),
                                values);
        while (q.next())
            tiles.append({q.value(0).toLongLong(), q.value(1).toString()});
    } catch (const DbError &e) {
        // The error is reported against the parent. Rows read before the failure still become
        // tiles.
        Msg::error(parent, e.text());
    }
    m_gallery->setTiles(tiles);
    // The viewer runs modally and is deleted when it closes.
    m_gallery->clicked = [this](int i) {
        TfrmPic_V *v = createViewer(i);
        v->exec();
        delete v;
    };
    m_scroll->setWidget(m_gallery);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(m_scroll);
    resize(960, 530);
}

// Duplicates are dropped, keeping first-seen order. Keys 7, 3, 7 give " AND (ID IN (?,?))" and
// append 7 and 3 after whatever `values` already holds.
QString TfrmPic_List::idFilter(const QList<qint64> &ids, QVariantList *values)
{
    QStringList marks;
    QSet<qint64> seen;
    for (qint64 id : ids) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        marks.append(QStringLiteral("?"));
        values->append(id);
    }
    // No keys: no goods.
    return marks.isEmpty() ? QStringLiteral(" AND (1=0)")
                           : QStringLiteral(" AND (ID IN (%1))").arg(marks.join(QLatin1Char(',')));
}

int TfrmPic_List::tileCount() const { return int(m_gallery->tiles().size()); }
QRect TfrmPic_List::tileRect(int index) const { return m_gallery->tileRect(index); }
QRect TfrmPic_List::imageRect(int index) const { return m_gallery->imageRect(index); }
// An out-of-range index yields a value-initialized Tile: key 0 and an empty caption.
qint64 TfrmPic_List::tileId(int index) const { return m_gallery->tiles().value(index).id; }
QString TfrmPic_List::tileCaption(int index) const { return m_gallery->tiles().value(index).name; }
bool TfrmPic_List::thumbnailRead(int index) const { return m_gallery->read(index); }
bool TfrmPic_List::hasThumbnail(int index) const { return m_gallery->found(index); }
QWidget *TfrmPic_List::gallery() const { return m_gallery; }

TfrmPic_V *TfrmPic_List::createViewer(int index) { return TfrmPic_V::forGoods(tileId(index), this); }
