// Which folder holds the shop's files: the program's own folder when it is a writable,
// portable copy with its Data folder, else the user's data folder.
#include "storage/app_paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TstAppPaths : public QObject
{
    Q_OBJECT
private slots:
    // The application name must be set before test mode so that AppDataLocation, which the
    // non-portable rows compare against, resolves to this program's folder inside Qt's separate
    // test location rather than the real user data.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("helan-jxc"));
        QStandardPaths::setTestModeEnabled(true);
    }

    // Only a writable program folder that already has a Data folder counts as portable; a
    // read-only copy, even with Data, and a writable one without Data both use the user's folder.
    void dataFolder_data()
    {
        QTest::addColumn<bool>("withData");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("portable");
        QTest::newRow("writable with Data") << true << false << true;
        QTest::newRow("writable without Data") << false << false << false;
        QTest::newRow("read-only with Data") << true << true << false;
        QTest::newRow("read-only without Data") << false << true << false;
    }

    void dataFolder()
    {
        QFETCH(bool, withData);
        QFETCH(bool, readOnly);
        QFETCH(bool, portable);
        QTemporaryDir program;
        QVERIFY(program.isValid());
        if (withData)
            QVERIFY(QDir(program.path()).mkdir(QStringLiteral("Data")));
        if (readOnly) {
            // Both Data and the program folder lose the owner's write permission. On rows without
            // Data, the first call targets a path that does not exist.
            QFile::setPermissions(program.path() + QStringLiteral("/Data"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        const bool seenPortable = AppPaths::isPortable(program.path());
        const QString folder = AppPaths::dataFolder(program.path());
        // Write permission is restored before any QCOMPARE, because a failing compare returns at
        // once and QTemporaryDir could then not remove the folder when it is destroyed.
        QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(program.path() + QStringLiteral("/Data"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QCOMPARE(seenPortable, portable);
        QVERIFY(folder.endsWith(QLatin1Char('/')));
        if (portable) {
            QCOMPARE(folder, QDir(program.path()).absolutePath() + QLatin1Char('/'));
        } else {
            // For the non-portable rows the expected folder is the user data location with a
            // trailing slash, as the check on every result requires.
            const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/');
            QCOMPARE(folder, user);
            QVERIFY(QFileInfo(folder + QStringLiteral("Data")).isDir());   // made on first start
        }
    }
};

QTEST_GUILESS_MAIN(TstAppPaths)
#include "tst_app_paths.moc"
