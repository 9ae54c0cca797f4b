// Where a workstation finds its server: the command line over the first db.ini of the
// user's configuration folder, /etc/helan-jxc and the program's folder. A db.ini that
// cannot be used stops the start with the file and the fault, never a silent fall back
// to a local file.
#include "storage/server_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {
// Creates the parent folders, truncates and writes the file, then sets its permissions only after
// closing it. This lets a test give a mode such as write-only or readable by others, which would
// otherwise get in the way of writing; the default mode is owner read and write.
void write(const QString &file, const QByteArray &content, QFileDevice::Permissions mode = QFileDevice::ReadOwner
                                                                                           | QFileDevice::WriteOwner)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    QFile::setPermissions(file, mode);
}

// Flattens the five fields in a fixed order, with the port as decimal text, so a single QCOMPARE
// checks them all.
QStringList values(const ServerSettings &s)
{
    return {s.host, QString::number(s.port), s.database, s.user, s.password};
}
} // namespace

// Every file lives under one temporary root: the user and /etc-like configuration folders, and the
// program folder that lookup is given.
class TstServerSettings : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    QString user() const { return m_root.path() + "/config/helan-jxc"; }
    QString etc() const { return m_root.path() + "/etc/helan-jxc"; }
    QString program() const { return m_root.path() + "/bin"; }

private slots:
    // Runs before each test function. It wipes the root so no db.ini from an earlier test is
    // found, recreates the program folder, and makes lookup search user() and then etc().
    void init()
    {
        QDir(m_root.path()).removeRecursively();
        QDir().mkpath(program());
        ServerSettings::setConfigFoldersForTests({user(), etc()});
    }

    // Builds up the search order one file at a time: nothing found gives unset settings, then the
    // program's file, then etc shadowing it, then the user's file shadowing both.
    void firstFileFoundThenCommandLine()
    {
        const QStringList files = ServerSettings::iniFiles(program());
        QCOMPARE(files, QStringList({user() + "/db.ini", etc() + "/db.ini", program() + "/db.ini"}));
        QVERIFY(!ServerSettings::lookup(program(), {"helan_jxc"}).settings.isSet());   // none: the file

        // The quoted password keeps its ';' and '=' as part of the value, giving p;w=x.
        write(program() + "/db.ini", "[server]\nhost=192.168.1.10\nport=5433\ndatabase=shop\nuser=till\npassword=\"p;w=x\"\n");
        ServerSettings::Lookup found = ServerSettings::lookup(program(), {"helan_jxc"});
        QCOMPARE(found.error, QString());
        QCOMPARE(found.file, program() + "/db.ini");
        QCOMPARE(values(found.settings), QStringList({"192.168.1.10", "5433", "shop", "till", "p;w=x"}));

        write(etc() + "/db.ini", "[server]\nhost=etc-server\ndatabase=etcshop\n");
        QCOMPARE(ServerSettings::lookup(program(), {"helan_jxc"}).settings.database, QString("etcshop"));
        write(user() + "/db.ini", "[server]\nhost=own-server\ndatabase=ownshop\n");
        found = ServerSettings::lookup(program(), {"helan_jxc"});
        QCOMPARE(found.file, user() + "/db.ini");
        QCOMPARE(found.settings.shortName(), QString("own-server/ownshop"));

        // Options replace host, port, user and password, and an empty --db-password gives an empty
        // password. No database option is given, so ownshop still comes from the user's file.
        found = ServerSettings::lookup(program(), {"helan_jxc", "--db-host=server", "--db-port=6000", "--db-user=office",
                                                   "--db-password=", "--smoke-test"});
        QCOMPARE(values(found.settings), QStringList({"server", "6000", "ownshop", "office", ""}));
        QCOMPARE(found.settings.describe(), QStringLiteral("服务器 server:6000 上的数据库 ownshop"));
    }

    // Each row pairs a broken file with a piece of the error text it must produce.
    void unusableFileStopsStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fault");
        QTest::newRow("misspelt section") << QByteArray("[sever]\nhost=h\ndatabase=d\n") << "没有 [server] 一节（文件中写的是 [sever]）";
        QTest::newRow("empty file") << QByteArray() << "没有 [server] 一节";
        QTest::newRow("second section") << QByteArray("[server]\nhost=h\ndatabase=d\n[client]\nx=1\n") << "未知的一节 [client]";
        QTest::newRow("unknown key") << QByteArray("[server]\nhost=h\ndbname=d\n") << "未知的设置项 dbname";
        QTest::newRow("key before section") << QByteArray("host=h\n[server]\nhost=h\ndatabase=d\n") << "设置项 host 不在 [server] 一节中";
        QTest::newRow("no host") << QByteArray("[server]\ndatabase=d\n") << "缺少服务器地址";
        QTest::newRow("no database") << QByteArray("[server]\nhost=h\n") << "缺少数据库名称";
        QTest::newRow("bad port") << QByteArray("[server]\nhost=h\nport=54x\ndatabase=d\n") << "端口 port=54x";
        QTest::newRow("comma unquoted") << QByteArray("[server]\nhost=h\ndatabase=d\npassword=a,b\n") << "设置项 password 的值含有逗号";
    }

    // The broken file sits in etc, ahead of a valid file in the program folder. Lookup must stop
    // at the broken file, naming it with native separators and leaving the settings unset, instead
    // of going on to the next file.
    void unusableFileStopsStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fault);
        write(etc() + "/db.ini", content);
        write(program() + "/db.ini", "[server]\nhost=fine\ndatabase=fine\n");   // never reached
        const ServerSettings::Lookup found = ServerSettings::lookup(program(), {"helan_jxc"});
        QVERIFY2(found.error.contains(fault), qPrintable(found.error));
        QVERIFY(found.error.contains(QDir::toNativeSeparators(etc() + "/db.ini")));
        QVERIFY(!found.settings.isSet());
    }

    void unreadableFileStopsStart()
    {
        // Root can read a write-only file, so no read failure could be provoked.
        if (::geteuid() == 0)
            QSKIP("the super-user reads every file");
        write(etc() + "/db.ini", "[server]\nhost=h\ndatabase=d\npassword=secret\n", QFileDevice::WriteOwner);
        const ServerSettings::Lookup found = ServerSettings::lookup(program(), {"helan_jxc"});
        // The mode is restored before the check, so a failing QVERIFY2, which returns at once,
        // does not leave the file unreadable.
        QFile::setPermissions(etc() + "/db.ini", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY2(found.error.contains("无法读取该文件"), qPrintable(found.error));
    }

    // A readable-by-others file that holds a password still loads, with a warning that names the
    // chmod command and the path. The warning goes once the mode is owner-only, and a file without
    // a password is never warned about.
    void passwordReadableByOthersWarned()
    {
        const QFileDevice::Permissions mine = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        write(user() + "/db.ini", "[server]\nhost=h\ndatabase=d\npassword=secret\n", mine | QFileDevice::ReadOther);
        ServerSettings::Lookup found = ServerSettings::lookup(program(), {"helan_jxc"});
        QCOMPARE(found.error, QString());
        QVERIFY2(found.warning.contains("chmod 600 " + user() + "/db.ini"), qPrintable(found.warning));
        QFile::setPermissions(user() + "/db.ini", mine);
        QCOMPARE(ServerSettings::lookup(program(), {"helan_jxc"}).warning, QString());
        // No password in the file (it comes from ~/.pgpass): nothing to hide.
        write(user() + "/db.ini", "[server]\nhost=h\ndatabase=d\n", mine | QFileDevice::ReadOther);
        QCOMPARE(ServerSettings::lookup(program(), {"helan_jxc"}).warning, QString());
    }
};

// Builds main on a QCoreApplication, so the tests run without any GUI.
QTEST_GUILESS_MAIN(TstServerSettings)
#include "tst_server_settings.moc"
