#pragma once
// The main window's MDI area with a picture stretched over its whole client area.
#include <QMdiArea>
#include <QPixmap>

class BackgroundMdiArea : public QMdiArea
{
    Q_OBJECT
public:
    explicit BackgroundMdiArea(QWidget *parent = nullptr);
    // An empty picture selects the built-in one.
    void setPicture(const QPixmap &picture);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    QPixmap m_picture;
};
