#pragma once
// A goods picture shown at its own size (scrolling when larger than the window), 700 × 600.
// The opener sets the caption "<code> <name>" and the picture path; a missing file shows
// nothing.
#include <QDialog>

class QLabel;
class QScrollArea;
class QVBoxLayout;

class TfrmPic_V : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPic_V(QWidget *parent = nullptr);

    void setPicturePath(const QString &path);   // shows the picture at once
    QString picturePath() const { return m_path; }
    QLabel *imageLabel() const { return m_image; }
    // Size of the picture shown; 0 × 0 when none is.
    int pictureWidth() const { return m_width; }
    int pictureHeight() const { return m_height; }

    // The viewer for goods `id` with its caption read from the database; the caller shows it.
    static TfrmPic_V *forGoods(qint64 id, QWidget *parent);

protected:
    QVBoxLayout *mainLayout() const { return m_layout; }
    // Shows `file` when it holds a picture (remembering its size); else clears the view
    // when clearWhenMissing. Returns whether a picture is shown.
    bool showFile(const QString &file, bool clearWhenMissing = true);
    void reload() { showFile(m_path); }
    // Called after every change of what is shown.
    virtual void pictureShown() {}

private:
    QString m_path;
    QScrollArea *m_scroll;
    QLabel *m_image;
    QVBoxLayout *m_layout;
    int m_width = 0, m_height = 0;
};
