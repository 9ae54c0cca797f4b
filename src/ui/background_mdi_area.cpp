/*
 * Paints the MDI area's background with the chosen picture stretched to the viewport, or with the
 * built-in picture drawn at that size; setPicture and every resize rebuild the brush through
 * refresh, which does nothing while the viewport is empty.
 */
#include "ui/background_mdi_area.h"
#include "ui/pictures.h"

#include <QResizeEvent>

BackgroundMdiArea::BackgroundMdiArea(QWidget *parent) : QMdiArea(parent) {}

void BackgroundMdiArea::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    refresh();
}

void BackgroundMdiArea::resizeEvent(QResizeEvent *event)
{
    QMdiArea::resizeEvent(event);
    refresh();
}

void BackgroundMdiArea::refresh()
{
    const QSize size = viewport()->size();
    if (size.isEmpty())
        return;
    const QPixmap pm = m_picture.isNull()
        ? Pictures::background(size)
        : m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    setBackground(QBrush(pm));
}
