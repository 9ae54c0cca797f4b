// Several workstations on one set of books: a save waits for another's write lock only so
// long, then says who holds it; a restore or data reset elsewhere stops every save into
// the replaced books; the questions before them name the other workstations; database
// errors reach people as messages they can read, with the technical text in the log; a
// read shared among connections sees one state of the books while another saves.
#include "storage/backup_restore.h"
#include "storage/data_reset.h"
#include "storage/database.h"
#include "storage/db_messages.h"
#include "storage/dialect.h"
#include "storage/shared_read.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <future>
#include <thread>

namespace {

const QString Other = QStringLiteral("other_workstation");

// A second workstation's connection to the same books, named clerk@till-2 on the server.
QSqlDatabase otherWorkstation(const TestDb &db)
{
    if (TestDb::onServer()) {
        QString error;
        if (!Database::connectServer(db.settings(), Other, &error))
            qFatal("%s", qPrintable(error));
        QSqlQuery(QSqlDatabase::database(Other)).exec("SELECT set_config('application_name', 'helan_jxc:clerk@till-2', false)");
    } else {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", Other);
        other.setDatabaseName(db.dbFile());
        if (!other.open())
            qFatal("second connection");
    }
    return QSqlDatabase::database(Other);
}

void closeOther()
{
    QSqlDatabase::database(Other, false).close();
    QSqlDatabase::removeDatabase(Other);
}

void saveWare(const QString &name)
{
    TransactionGuard guard;
    Sql::exec("INSERT INTO SWare (theName, Remark, theState) VALUES (?, '', '启用')", {name});
    guard.commit();
}

} // namespace

class TstWorkstations : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        closeOther();
        TransactionGuard::setWaitObserver({});
        DbMessages::setLogFolder({});
    }

    // The other workstation keeps its save open: this one waits with the busy cursor, gives
    // up after the file's five seconds, names the holder, and saves once it is free.
    void lockWaitEndsWithWhoHoldsIt()
    {
        TestDb db;
        QSqlDatabase other = otherWorkstation(db);
        QSqlQuery hold(other);
        QVERIFY(hold.exec(TestDb::onServer() ? "BEGIN" : "BEGIN IMMEDIATE"));
        if (TestDb::onServer())
            QVERIFY(hold.exec(Dialect::writeLock()));
        QList<bool> waits;
        TransactionGuard::setWaitObserver([&waits](bool waiting) { waits.append(waiting); });
        QElapsedTimer clock;
        clock.start();
        try {
            saveWare("等候");
            QFAIL("saved while another workstation held the lock");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::Busy);
            const QString who = TestDb::onServer() ? "其他工作站（clerk@till-2）正在保存" : "其他工作站正在保存";
            QVERIFY2(e.text().startsWith(who), qPrintable(e.text()));
            QVERIFY(e.text().contains("单据仍在屏幕上"));
        }
        QVERIFY(clock.elapsed() < 60000);   // it gave up instead of waiting for the holder
        QCOMPARE(waits, QList<bool>({true, false}));
        QVERIFY(!TransactionGuard::active());
        QVERIFY(hold.exec("ROLLBACK"));
        waits.clear();
        saveWare("等候");
        QCOMPARE(TestDb::count("SWare", "theName = ?", {"等候"}), 1);
        QVERIFY(waits.isEmpty());   // no wait, no busy cursor
    }

    // A restore or a data reset on another workstation moved the generation on: nothing
    // more is saved into the books this one opened before.
    void nothingSavedIntoReplacedBooks()
    {
        TestDb db;
        QSqlDatabase other = otherWorkstation(db);
        const qint64 mine = Database::knownGeneration();
        QVERIFY(mine >= 0);
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("INSERT INTO SBookGeneration (theGeneration) VALUES (%1)").arg(mine + 1)));
        const int wares = TestDb::count("SWare");
        try {
            saveWare("替换后");
            QFAIL("saved into replaced books");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::Replaced);
            QCOMPARE(e.text(), Database::booksReplacedMessage());
        }
        QVERIFY(Database::booksReplaced());
        QCOMPARE(TestDb::count("SWare"), wares);
        // The workstation that empties the books goes on with the new generation; the
        // others find it moved on.
        db.reopen();
        const qint64 before = Database::knownGeneration();
        DataReset::run({9});
        QVERIFY(Database::knownGeneration() > before);
        QVERIFY(!Database::booksReplaced());
        saveWare("清空后");
        Database::setKnownGeneration(before);   // a workstation opened before the reset
        QVERIFY(Database::booksReplaced());
        QVERIFY_THROWS_EXCEPTION(DbError, saveWare("又一个"));
    }

    // A connection that joins a shared read in another thread sees the books as they were
    // when the read began, like the program's connection, though another workstation
    // saves in between: on the file the save waits until every connection has joined, on
    // the server it is saved and not seen. The next read sees it.
    void sharedReadSeesOneState()
    {
        TestDb db;
        QSqlDatabase other = otherWorkstation(db);
        if (!TestDb::onServer())
            QVERIFY(QSqlQuery(other).exec("PRAGMA busy_timeout=0"));   // a save that would wait fails at once
        const QString insert = QStringLiteral("INSERT INTO SWare (theName, Remark, theState) VALUES ('别处新增', '', '启用')");
        const int before = TestDb::count("SWare");
        int joinedCount = -1;
        {
            SharedRead read;
            QVERIFY(read.joinable());
            const bool savedEarly = QSqlQuery(other).exec(insert);
            QCOMPARE(savedEarly, TestDb::onServer());
            std::promise<void> joined, saved;
            std::future<void> joining = joined.get_future();
            std::thread reader([&read, &joined, &saved, &joinedCount] {
                const QString name = QStringLiteral("joined");
                {
                    QSqlDatabase j;
                    try {
                        j = read.join(name);
                    } catch (const DbError &) {
                    }
                    joined.set_value();
                    saved.get_future().wait();
                    QSqlQuery q(j);
                    if (q.exec("SELECT count(*) FROM SWare") && q.next())
                        joinedCount = q.value(0).toInt();
                }
                SharedRead::leave(name);
            });
            joining.wait();
            read.joined();
            QSqlQuery save(other);
            const bool done = savedEarly || save.exec(insert);
            saved.set_value();
            reader.join();
            QVERIFY2(done, qPrintable(save.lastError().text()));
            QCOMPARE(Sql::scalar("SELECT count(*) FROM SWare").toInt(), before);
        }
        QCOMPARE(joinedCount, before);
        QCOMPARE(TestDb::count("SWare"), before + 1);
        // Inside a caller's transaction no other connection sees its changes: none joins.
        TransactionGuard guard;
        SharedRead inside;
        QVERIFY(!inside.joinable());
    }

    void questionsNameOtherWorkstations()
    {
        TestDb db;
        if (!TestDb::onServer()) {
            QCOMPARE(DataReset::confirmation(), DataReset::question());
            QCOMPARE(BackupRestore::restoreQuestion(), QString("确认要恢复数据吗?"));
            return;
        }
        QVERIFY(DataReset::confirmation().contains("目前没有其他工作站连接着该数据库"));
        otherWorkstation(db);
        for (const QString &asked : {DataReset::confirmation(), BackupRestore::restoreQuestion()}) {
            QVERIFY2(asked.contains("其他工作站：clerk@till-2\n"), qPrintable(asked));
            QVERIFY(asked.contains("每个工作站"));
        }
        QVERIFY(DataReset::confirmation().startsWith(DataReset::question()));
    }

    void faultsClassified_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("fault");
        using F = DbMessages::Fault;
        QTest::newRow("refused") << "" << "connection to server at \"10.0.0.9\", port 5432 failed: Connection refused\n\tIs the server running" << int(F::Refused);
        QTest::newRow("no host") << "" << "could not translate host name \"shop-server\" to address" << int(F::Refused);
        QTest::newRow("administrator") << "57P01" << "FATAL:  terminating connection due to administrator command" << int(F::Gone);
        QTest::newRow("closed") << "" << "server closed the connection unexpectedly" << int(F::Gone);
        QTest::newRow("password") << "28P01" << "FATAL:  password authentication failed for user \"helan\"" << int(F::Authentication);
        QTest::newRow("pg_hba") << "" << "FATAL:  no pg_hba.conf entry for host \"192.168.1.20\"" << int(F::Authentication);
        QTest::newRow("no database") << "3D000" << "FATAL:  database \"helan_shop\" does not exist" << int(F::NoDatabase);
        QTest::newRow("lock timeout") << "55P03" << "ERROR:  canceling statement due to lock timeout" << int(F::LockTimeout);
        QTest::newRow("file busy") << "5" << "database is locked" << int(F::LockTimeout);
        QTest::newRow("server disk") << "53100" << "ERROR:  could not extend file: No space left on device" << int(F::DiskFull);
        QTest::newRow("file disk") << "13" << "database or disk is full" << int(F::DiskFull);
        QTest::newRow("no citext") << "0A000" << "ERROR:  extension \"citext\" is not available" << int(F::NoCitext);
        QTest::newRow("trigger") << "P0001" << "ERROR:  disk full" << int(F::Other);
        QTest::newRow("constraint") << "1555" << "UNIQUE constraint failed: SWare.ID" << int(F::Other);
    }

    void faultsClassified()
    {
        QFETCH(QString, state);
        QFETCH(QString, words);
        QFETCH(int, fault);
        const QSqlError e(QStringLiteral("QPSQL: 无法创建查询"), words, QSqlError::StatementError, state);
        QCOMPARE(int(DbMessages::classify(e)), fault);
        const QString shown = DbMessages::forError(e, "select theName from SWare");
        QVERIFY(!shown.contains("QPSQL") && !shown.contains("select theName"));
        if (fault != int(DbMessages::Fault::Other))
            QVERIFY(!shown.contains(words.section('\n', 0, 0)));
    }

    // Real errors of the server: a server that is not there, a database that is not
    // there, a connection the server ends. The message says what to do; the log keeps
    // the server's own words.
    void serverErrorsReadable()
    {
        if (!TestDb::onServer())
            QSKIP("needs a server (HL_TEST_PG)");
        TestDb db;
        DbMessages::setLogFolder(db.appPath());
        ServerSettings s = db.settings();
        s.port = 1;
        QString error;
        QVERIFY(!Database::connectServer(s, "nowhere", &error));
        QVERIFY2(error.startsWith(DbMessages::text(DbMessages::Fault::Refused)), qPrintable(error));
        QSqlDatabase::removeDatabase("nowhere");
        s = db.settings();
        s.database = "hl_no_such_database";
        QVERIFY(!Database::connectServer(s, "nowhere", &error));
        QVERIFY2(error.startsWith(DbMessages::text(DbMessages::Fault::NoDatabase)), qPrintable(error));
        QSqlDatabase::removeDatabase("nowhere");

        // The connection ends in the middle of an action: the action fails; the next one
        // connects again by itself.
        QSqlDatabase other = otherWorkstation(db);
        {
            TransactionGuard guard;
            Sql::scalar("SELECT count(*) FROM SWare");
            QVERIFY(QSqlQuery(other).exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                          "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
            try {
                Sql::scalar("SELECT theName FROM SWare");
                QFAIL("the ended connection answered");
            } catch (const DbError &e) {
                QVERIFY2(e.text().startsWith(DbMessages::text(DbMessages::Fault::Gone)), qPrintable(e.text()));
                QVERIFY(!e.text().contains("SELECT"));
                QCOMPARE(int(e.kind()), int(DbError::Kind::Disconnected));
            }
        }
        QVERIFY(Sql::scalar("SELECT count(*) FROM SWare").toInt() > 0);
        QFile log(DbMessages::logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY(logged.contains("hl_no_such_database"));
        QVERIFY(logged.contains("SELECT theName FROM SWare"));
        QVERIFY(logged.contains("terminating connection"));
        QVERIFY(DbMessages::logFile().startsWith(db.appPath()));
    }

    // A server on which the shop's user may not make the citext extension the tables
    // need: the start is refused with what the administrator has to do.
    void serverWithoutCitextSaysSo()
    {
        if (!TestDb::onServer())
            QSKIP("needs a server (HL_TEST_PG)");
        const QString suffix = QString::number(QCoreApplication::applicationPid());
        const QString role = "hl_plain_" + suffix, database = "hl_nocitext_" + suffix;
        QString error;
        QVERIFY(Database::connectServer(TestDb::serverSettings(), "admin", &error));
        {
            QSqlQuery admin(QSqlDatabase::database("admin"));
            QVERIFY(admin.exec("CREATE ROLE " + role + " LOGIN"));
            QVERIFY(admin.exec("CREATE DATABASE " + database + " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'"));
        }
        ServerSettings s = TestDb::serverSettings();
        s.database = database;
        s.user = role;
        const Database::Result r = Database::openServer(s);
        {
            QSqlQuery admin(QSqlDatabase::database("admin"));
            admin.exec("DROP DATABASE " + database + " WITH (FORCE)");
            admin.exec("DROP ROLE " + role);
        }
        QSqlDatabase::database("admin").close();
        QSqlDatabase::removeDatabase("admin");
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(DbMessages::text(DbMessages::Fault::NoCitext)), qPrintable(r.message));
    }
};

QTEST_GUILESS_MAIN(TstWorkstations)
#include "tst_workstations.moc"
