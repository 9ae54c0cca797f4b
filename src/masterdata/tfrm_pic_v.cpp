/*
 * Shows one picture file in a scrolling label. setPicturePath stores the path and reloads it.
 * showFile reads the file, records its size and calls pictureShown after every attempt so
 * subclasses can follow. forGoods builds a viewer for a goods key with its caption read from
 * SShop.
 */
#include "masterdata/tfrm_pic_v.h"
#include "masterdata/picture_store.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "ui/message_layer.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

TfrmPic_V::TfrmPic_V(QWidget *parent)
    : QDialog(parent), m_scroll(new QScrollArea(this)), m_image(new QLabel), m_layout(new QVBoxLayout(this))
{
    m_image->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_image);
    // The label fills the viewport, centring a small picture. A larger picture keeps the label
    // bigger than the viewport, so the area scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_scroll, 1);
    resize(700, 600);
}

void TfrmPic_V::setPicturePath(const QString &path)
{
    m_path = path;
    reload();
}

bool TfrmPic_V::showFile(const QString &file, bool clearWhenMissing)
{
    QImage image;
    if (QFileInfo::exists(file)) {
        QImageReader reader(file);
        image = reader.read();
    }
    // A missing file and an unreadable one end the same way.
    if (image.isNull()) {
        // With clearWhenMissing false, the previous picture and its size stay on screen.
        if (clearWhenMissing) {
            m_image->clear();
            m_width = m_height = 0;
        }
        pictureShown();
        return false;
    }
    m_image->setPixmap(QPixmap::fromImage(image));
    m_width = image.width();
    m_height = image.height();
    pictureShown();
    return true;
}

TfrmPic_V *TfrmPic_V::forGoods(qint64 id, QWidget *parent)
{
    auto *v = new TfrmPic_V(parent);
    try {
        QSqlQuery q = Sql::exec(QStringLiteral("select theName, theNum from SShop where (ID = ?)"), {id});
        if (q.next())
            v->setWindowTitle(q.value(1).toString() + QLatin1Char(' ') + q.value(0).toString());
    } catch (const DbError &e) {
        Msg::error(parent, e.text());
    }
    // The path is set even when the lookup failed, so the picture still shows under the default
    // caption.
    v->setPicturePath(PictureStore::picturePath(id));
    return v;
}
