#pragma once
// The program's built-in pictures, drawn rather than shipped as files.
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace Pictures {
QPixmap loginBanner(const QSize &size);      // top pane of the login window
QPixmap background(const QSize &size);       // main window background when there is no bj.jpg
QIcon appIcon();                             // the program's window icon
QPixmap appIconPixmap(int side);             // the same mark, one square size (desktop icons)
}
