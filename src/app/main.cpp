// 禾岚进销存软件: program entry.
#include "app/check_command.h"
#include "app/tfrm_login.h"
#include "app/tfrm_main.h"
#include "app/tfrm_windows.h"
#include "spreadsheet/isolated_sheet_reader.h"
#include "storage/app_paths.h"
#include "storage/database.h"
#include "storage/db_messages.h"
#include "storage/globals.h"
#include "storage/instance_lock.h"
#include "ui/lock_wait_cursor.h"
#include "ui/message_layer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

namespace {

// A db.ini whose password others can read is said once per file, not at every start.
void warnOnce(const ServerSettings::Lookup &config)
{
    if (config.warning.isEmpty() || myAppPath.isEmpty())
        return;
    QSettings remembered(myAppPath + QStringLiteral("myDefault.ini"), QSettings::IniFormat);
    const QString key = QStringLiteral("warned/readablePassword");
    QStringList files = remembered.value(key).toStringList();
    if (files.contains(config.file))
        return;
    Msg::warning(nullptr, config.warning, QStringLiteral("警告"));
    files.append(config.file);
    remembered.setValue(key, files);
}

} // namespace

int main(int argc, char *argv[])
{
    // --read-sheet FILE [SHEET]: the child that reads a spreadsheet file for the imports
    // and writes its cells to standard output (IsolatedSheetReader); no window, no database.
    if (argc >= 3 && QByteArray(argv[1]) == IsolatedSheetReader::option)
        return IsolatedSheetReader::childMain(QFile::decodeName(argv[2]),
                                              argc >= 4 ? QFile::decodeName(argv[3]) : QStringLiteral("Sheet1"));
    // --check [PATH] [--db-...]: the consistency report of a database, for scripts; no window.
    if (argc >= 2 && QByteArray(argv[1]) == "--check") {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("helan-jxc"));
        return CheckCommand::run(app.arguments().mid(2), stdout, stderr);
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

    // --smoke-test: start as usual up to the login window, say where the books are, and
    // end; an install check runs it without anybody at the keyboard, so every message is
    // written to the error output and answered with its default button instead of waiting.
    const bool smokeTest = app.arguments().contains(QStringLiteral("--smoke-test"));
    if (smokeTest)
        Msg::setResponder([](const Msg::Record &r) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(r.caption), qPrintable(r.text));
            return r.defaultButton != QMessageBox::NoButton ? r.defaultButton : QMessageBox::Ok;
        });

    // The shop's database: a server named on the command line or in a db.ini, else the
    // embedded file in the data folder. A db.ini that cannot be used stops the start.
    const ServerSettings::Lookup config = ServerSettings::lookup(AppPaths::programFolder(), app.arguments());
    if (!config.error.isEmpty()) {
        Msg::error(nullptr, config.error, QStringLiteral("禾岚进销存软件"));
        return 1;
    }
    Database::useServer(config.settings);
    // The data folder; when it cannot be made, the main window says so below.
    myAppPath = AppPaths::dataFolder(AppPaths::programFolder());

    // One running copy per database: a second copy on the same books is refused.
    InstanceLock instance;
    if (!myAppPath.isEmpty() && !instance.tryLock(InstanceLock::path(myAppPath, Database::server()))) {
        Msg::warning(nullptr, QStringLiteral("禾岚进销存软件 已经打开了！"), QStringLiteral("警告"));
        return 0;
    }
    warnOnce(config);
    DbMessages::setLogFolder(myAppPath);
    LockWaitCursor::install();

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
    if (smokeTest) {
        QTimer::singleShot(0, &app, [&login]() {
            const bool shown = login.isVisible();
            std::printf("%s %s\n", shown ? "login-window-shown" : "login-window-missing", qPrintable(Database::booksName()));
            std::fflush(stdout);
            QCoreApplication::exit(shown ? 0 : 1);
        });
    }
    const int rc = app.exec();
    Database::close();
    return rc;
}
