// Draws the program's icon into PNG files for the desktop's icon theme:
//   make_icons OUTDIR 16 32 48 ...  writes OUTDIR/<n>x<n>/apps/helan-jxc.png
// The mark is the one the program draws for its own window, so the two never differ.
#include "ui/pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_icons OUTDIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int side = args.at(i).toInt(&ok);
        if (!ok || side < 8 || side > 1024) {
            std::fprintf(stderr, "make_icons: bad size %s\n", qPrintable(args.at(i)));
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(1)).arg(side);
        if (!QDir().mkpath(folder) || !Pictures::appIconPixmap(side).save(folder + QStringLiteral("/helan-jxc.png"), "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
