// The program as a workstation starts it: which books it opens and names, what stops the
// start, one copy per database, and the --check command on the same database lookup.
#include "storage/database.h"
#include "storage/instance_lock.h"
#include "storage/sql.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TstStart : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    QString program() const { return m_root.path() + "/prog"; }
    QString config() const { return m_root.path() + "/config"; }

    struct Run
    {
        int rc = -1;
        QString out;
        QString err;
    };

    // The program copied into a portable folder of its own (its Data folder beside it), run
    // with its own configuration and runtime folders.
    Run start(const QStringList &arguments) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", config());
        env.insert("XDG_RUNTIME_DIR", m_root.path() + "/run");
        env.insert("XDG_DATA_HOME", m_root.path() + "/share");
        p.setProcessEnvironment(env);
        p.start(program() + "/helan_jxc", arguments);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    void writeIni(const QString &file, const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    static QByteArray iniFor(const ServerSettings &s)
    {
        return QStringLiteral("[server]\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\n")
            .arg(s.host)
            .arg(s.port)
            .arg(s.database, s.user)
            .toUtf8();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(program() + "/Data"));
        QVERIFY(QDir().mkpath(m_root.path() + "/run"));
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/helan_jxc", program() + "/helan_jxc"));
    }

    void init()
    {
        QDir(config()).removeRecursively();
        QFile::remove(program() + "/db.ini");
    }

    void fileBooksNamed_andSecondCopyRefused()
    {
        const Run first = start({"--smoke-test"});
        QCOMPARE(first.rc, 0);
        QCOMPARE(first.out.trimmed(), "login-window-shown 数据库：" + program() + "/Data/db.edb");
        // Another copy is running on the same data folder.
        InstanceLock running;
        QVERIFY(running.tryLock(InstanceLock::path(program(), {})));
        const Run second = start({"--smoke-test"});
        QVERIFY2(second.err.contains("禾岚进销存软件 已经打开了！"), qPrintable(second.err));
        QVERIFY(!second.out.contains("login-window"));
    }

    void unusableIniStopsStart()
    {
        // The section name misspelt: the program must not quietly open its own file instead.
        QFile::remove(program() + "/Data/db.edb");
        writeIni(config() + "/helan-jxc/db.ini", "[sever]\nhost=192.168.1.10\ndatabase=helan_shop\n");
        const Run r = start({"--smoke-test"});
        QCOMPARE(r.rc, 1);
        QVERIFY2(r.err.contains(config() + "/helan-jxc/db.ini") && r.err.contains("[sever]"), qPrintable(r.err));
        QVERIFY(!QFile::exists(program() + "/Data/db.edb"));
        const Run check = start({"--check"});
        QCOMPARE(check.rc, 2);
        QVERIFY2(check.err.contains("[sever]"), qPrintable(check.err));
    }

    // A password in a db.ini others can read is warned about at the first start only; the
    // start goes on to the server (none listens here).
    void readablePasswordWarnedOnce()
    {
        const QString ini = config() + "/helan-jxc/db.ini";
        writeIni(ini, "[server]\nhost=127.0.0.1\nport=1\ndatabase=shop\nuser=clerk\npassword=secret\n");
        QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        const Run first = start({"--smoke-test"});
        QVERIFY2(first.err.contains("其他用户也能读取") && first.err.contains("chmod 600 " + ini), qPrintable(first.err));
        const Run second = start({"--smoke-test"});
        QCOMPARE(second.rc, 1);
        QVERIFY2(!second.err.contains("其他用户也能读取"), qPrintable(second.err));
        QVERIFY2(second.err.contains("无法连接数据库服务器"), qPrintable(second.err));
    }

    void checkOnFileAndServerBackup()
    {
        QVERIFY(start({"--smoke-test"}).rc == 0);   // makes the data folder's database
        const Run own = start({"--check"});
        QCOMPARE(own.rc, 0);
        QVERIFY(own.out.contains("✓"));
        const QString dump = m_root.path() + "/2024-03-05.edb";
        writeIni(dump, QByteArray("PGDMP\x01\x0e\x00", 8) + QByteArray(200, '\0'));
        const Run backup = start({"--check", dump});
        QCOMPARE(backup.rc, 2);
        QVERIFY2(backup.err.contains("是服务器数据库的备份") && backup.err.contains("pg_restore"), qPrintable(backup.err));
        QVERIFY(!backup.err.contains("文件已损坏"));
    }

    void serverBooksNamed_andChecked()
    {
        if (!TestDb::onServer())
            QSKIP("needs a server (HL_TEST_PG)");
        TestDb db;
        const ServerSettings s = db.settings();
        Database::close();
        writeIni(config() + "/helan-jxc/db.ini", iniFor(s));
        const Run r = start({"--smoke-test"});
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("login-window-shown 数据库：%1/%2").arg(s.host, s.database));
        const Run check = start({"--check"});
        QVERIFY2(check.rc == 0, qPrintable(check.err));
        QVERIFY(check.out.contains("✓"));
        // The options on the command line name the database without any db.ini.
        QFile::remove(config() + "/helan-jxc/db.ini");
        const Run options = start({"--check", "--db-host=" + s.host, "--db-port=" + QString::number(s.port),
                                   "--db-name=" + s.database, "--db-user=" + s.user});
        QVERIFY2(options.rc == 0, qPrintable(options.err));
        const Run missing = start({"--check", "--db-host=" + s.host, "--db-port=" + QString::number(s.port),
                                   "--db-name=no_such_database", "--db-user=" + s.user});
        QCOMPARE(missing.rc, 2);
    }
};

QTEST_GUILESS_MAIN(TstStart)
#include "tst_start.moc"
