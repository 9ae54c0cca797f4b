// 禾岚进销存软件: program entry.
#include "app/check_command.h"
#include "app/tfrm_login.h"
#include "app/tfrm_main.h"
#include "app/tfrm_windows.h"
#include "spreadsheet/isolated_sheet_reader.h"
#include "storage/app_paths.h"
#include "storage/database.h"
#include "storage/globals.h"
#include "ui/message_layer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

int main(int argc, char *argv[])
{
    // --read-sheet FILE [SHEET]: the child that reads a spreadsheet file for the imports
    // and writes its cells to standard output (IsolatedSheetReader); no window, no database.
    if (argc >= 3 && QByteArray(argv[1]) == IsolatedSheetReader::option)
        return IsolatedSheetReader::childMain(QFile::decodeName(argv[2]),
                                              argc >= 4 ? QFile::decodeName(argv[3]) : QStringLiteral("Sheet1"));
    // --check PATH: the consistency report of a database file, for scripts; no window.
    if (argc == 3 && QByteArray(argv[1]) == "--check") {
        QCoreApplication app(argc, argv);
        return CheckCommand::run(QString::fromLocal8Bit(argv[2]), stdout, stderr);
    }
    QApplication app(argc, argv);
    // Spreadsheets are read by this same executable started as a child.
    IsolatedSheetReader::setProgram(QCoreApplication::applicationFilePath());
    // The name of the per-user data folder (~/.local/share/helan-jxc) of an installed copy.
    QApplication::setApplicationName(QStringLiteral("helan-jxc"));
    // Qt's own texts (message box buttons, date pickers, print preview) in Chinese.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // One running copy per machine: the lock "qovra". A lock left by a crashed run names a
    // process that no longer exists and is taken over.
    QLockFile instance(QDir::temp().filePath(QStringLiteral("qovra.lock")));
    instance.setStaleLockTime(0);
    if (!instance.tryLock(0)) {
        Msg::warning(nullptr, QStringLiteral("禾岚进销存软件 已经打开了！"), QStringLiteral("警告"));
        return 0;
    }

    // The shop's database: a server named in db.ini beside the program or on the command
    // line, else the embedded file in the data folder.
    Database::useServer(ServerSettings::forRun(AppPaths::programFolder(), app.arguments()));
    registerAllWindows();
    TfrmMain main;
    if (!main.FormCreate())     // the database could not be opened: the reason was shown
        return 1;
    TfrmLogin login;
    QObject::connect(&login, &TfrmLogin::loggedIn, &main, [&main](const QStringList &codes) {
        main.applyRights(codes);
        main.show();
    });
    login.show();
    // --smoke-test: start as usual up to the login window, say where the data lives, and
    // end; an install check runs it without anybody at the keyboard.
    if (app.arguments().contains(QStringLiteral("--smoke-test"))) {
        QTimer::singleShot(0, &app, [&login]() {
            const bool shown = login.isVisible();
            std::printf("%s %s\n", shown ? "login-window-shown" : "login-window-missing", qPrintable(myAppPath));
            std::fflush(stdout);
            QCoreApplication::exit(shown ? 0 : 1);
        });
    }
    const int rc = app.exec();
    Database::close();
    return rc;
}
