// 数据备份 and 数据恢复: consistent copies taken while the database is in use, the day's file
// replaced only by a complete copy, and restores that check the file before touching anything.
#include "app/tfrm_backup.h"
#include "app/tfrm_recover.h"
#include "storage/backup_restore.h"
#include "storage/database.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"
#include "ui/app_exit.h"
#include "ui/message_layer.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
void addBill(const QString &num)
{
    TransactionGuard guard;
    Sql::exec("insert into UJH(theNum, theDate, theDel, theYC) values (?, '2024-03-05', '否', '否')", {num});
    Sql::exec("insert into UJH_List(theNum, SID, theCount, thePrice, theSum) values (?, 1, 2, 3, 6)", {num});
    guard.commit();
}

// Bill numbers held by a database file, read through a connection of the test's own.
QStringList billsIn(const QString &file)
{
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "probe");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec("select theNum from UJH order by theNum");
            while (q.next())
                out << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("probe");
    return out;
}

QByteArray read(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void backUp(const QString &target)
{
    TfrmBackup w;
    w.pathEdit()->setText(QDir::toNativeSeparators(target));
    w.actionButton()->click();
}
} // namespace

class TestBackup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { AppExit::setHandler([] {}); }
    void init()
    {
        Msg::clearHistory();
        Msg::answerWith(QMessageBox::Yes);
        const QByteArray test = QTest::currentTestFunction();
        if (TestDb::onServer() && test != "backupFileName" && test != "serverDatabaseNotCopied")
            QSKIP("copies the database file: a server database is backed up on the server");
    }
    void backupFileName_data();
    void backupFileName();
    void emptyPaths();
    void backupDuringASaveThenRestore();
    void failedBackupKeepsTheEarlierOne();
    void restoreRefusesBadFiles_data();
    void restoreRefusesBadFiles();
    void serverDatabaseNotCopied();
};

void TestBackup::backupFileName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("folder") << "/backup" << "/backup/2024-03-05.edb";
    QTest::newRow("folder with separator") << "/backup/" << "/backup/2024-03-05.edb";
    QTest::newRow("root") << "/" << "/2024-03-05.edb";
    QTest::newRow("doubled separators") << "/a//b" << "/a/b/2024-03-05.edb";
}

void TestBackup::backupFileName()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(BackupRestore::backupFile(folder, "2024-03-05"), expected);
}

void TestBackup::emptyPaths()
{
    TestDb db;
    TfrmBackup backup;
    QCOMPARE(backup.windowTitle(), QString("数据备份"));
    backup.actionButton()->click();
    QCOMPARE(Msg::lastText(), QString("路径不能为空！"));
    QCOMPARE(backup.result(), 0);
    TfrmRecover recover;
    QCOMPARE(recover.windowTitle(), QString("数据恢复"));
    recover.actionButton()->click();
    QCOMPARE(Msg::lastText(), QString("请选择备份文件"));
    QCOMPARE(Msg::history().size(), 2);
}

void TestBackup::backupDuringASaveThenRestore()
{
    TestDb db;
    QTemporaryDir folder;
    const QString target = BackupRestore::backupFile(folder.path(), myWorkDate);
    addBill("JH240305-0001");
    {
        // A save is under way on the program's connection while the backup is taken.
        TransactionGuard saving;
        Sql::exec("insert into UJH(theNum, theDate) values ('JH240305-0002', '2024-03-05')");
        backUp(target);
        QCOMPARE(Msg::lastText(), QString("数据备份成功！"));
        Sql::exec("insert into UJH_List(theNum, SID) values ('JH240305-0002', 1)");
        saving.commit();
    }
    QCOMPARE(BackupRestore::check(target), QString());
    QCOMPARE(billsIn(target), QStringList({"JH240305-0001"}));

    // A second backup on the same working date replaces the first, leaving nothing else.
    for (int i = 3; i <= 12; ++i)
        addBill(QString("JH240305-%1").arg(i, 4, 10, QChar('0')));
    backUp(target);
    QCOMPARE(Msg::lastText(), QString("数据备份成功！"));
    QCOMPARE(billsIn(target).size(), 12);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"2024-03-05.edb"}));

    // Later work is undone by restoring that backup.
    addBill("JH240305-0013");
    const int exits = AppExit::requests();
    TfrmRecover w;
    w.pathEdit()->setText(QDir::toNativeSeparators(target));
    Msg::answerWith(QMessageBox::No);
    w.actionButton()->click();
    QCOMPARE(Msg::lastText(), QString("确认要恢复数据吗?"));
    QCOMPARE(Msg::history().last().caption, QString("恢复数据"));
    QCOMPARE(Msg::history().last().defaultButton, QMessageBox::No);
    QVERIFY(Database::isOpen());
    Msg::answerWith(QMessageBox::Yes);
    w.actionButton()->click();
    QCOMPARE(Msg::lastText(), QString("数据恢复成功！"));
    QCOMPARE(AppExit::requests(), exits + 1);
    QVERIFY(!Database::isOpen());
    const QString live = db.dbFile();
    QCOMPARE(QDir(db.appPath() + "Data").entryList(QDir::Files), QStringList({"db.edb", "db.edb.bak"}));
    QCOMPARE(billsIn(live + ".bak").size(), 13);   // the database as it was, kept beside it
    QVERIFY(Database::open(live, false).ok);
    QCOMPARE(Sql::scalar("PRAGMA integrity_check").toString(), QString("ok"));
    QCOMPARE(TestDb::count("UJH"), 12);
    QCOMPARE(TestDb::count("UJH_List"), 12);
    QCOMPARE(TestDb::count("UJH", "theNum='JH240305-0013'"), 0);
}

void TestBackup::failedBackupKeepsTheEarlierOne()
{
    TestDb db;
    QTemporaryDir folder;
    const QString target = BackupRestore::backupFile(folder.path(), myWorkDate);
    addBill("JH240305-0001");
    backUp(target);
    const QByteArray earlier = read(target);
    QVERIFY(!earlier.isEmpty());
    addBill("JH240305-0002");
    QVERIFY(QDir().mkpath(target + ".part"));    // the temporary copy cannot be written
    TfrmBackup w;
    w.pathEdit()->setText(target);
    w.actionButton()->click();
    QCOMPARE(Msg::lastText(), QString("数据备份失败！"));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(read(target), earlier);

    // A folder that does not exist fails the same way and writes nothing.
    backUp(folder.path() + "/missing/2024-03-05.edb");
    QCOMPARE(Msg::lastText(), QString("数据备份失败！"));
    QVERIFY(!QFile::exists(folder.path() + "/missing"));
}

void TestBackup::restoreRefusesBadFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("truncated database") << "truncated";
    QTest::newRow("another program's database") << "foreign";
    QTest::newRow("the live file itself") << "live";
    QTest::newRow("missing file") << "missing";
}

void TestBackup::restoreRefusesBadFiles()
{
    QFETCH(QString, kind);
    TestDb db;
    QTemporaryDir folder;
    addBill("JH240305-0001");
    const QString good = BackupRestore::backupFile(folder.path(), myWorkDate);
    backUp(good);
    QString chosen = folder.path() + "/chosen.edb";
    if (kind == "text") {
        write(chosen, "这不是数据库\n");
    } else if (kind == "truncated") {
        const QByteArray bytes = read(good);
        write(chosen, bytes.left(bytes.size() / 2));
    } else if (kind == "foreign") {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        other.setDatabaseName(chosen);
        QVERIFY(other.open());
        QSqlQuery(other).exec("CREATE TABLE UJH (theNum TEXT)");
        QSqlQuery(other).exec("CREATE TABLE Customers (ID INTEGER, Name TEXT)");
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("foreign");
    } else if (kind == "live") {
        chosen = db.dbFile();
    }
    const QByteArray chosenBefore = read(chosen);
    const int exits = AppExit::requests();
    TfrmRecover w;
    w.pathEdit()->setText(chosen);
    w.actionButton()->click();
    QCOMPARE(Msg::lastText(), QString("数据恢复失败！"));
    QCOMPARE(AppExit::requests(), exits);
    QVERIFY(w.result() != QDialog::Accepted);
    // The live database is untouched, still open, and no safety copy was needed.
    QVERIFY(Database::isOpen());
    QCOMPARE(TestDb::rows("select theNum from UJH"), QStringList({"JH240305-0001"}));
    addBill("JH240305-0002");
    QVERIFY(!QFile::exists(db.dbFile() + ".bak"));
    QCOMPARE(read(chosen), chosenBefore);
}

// On the server there is no database file to copy: both windows say where the database
// is and how it is backed up, and write nothing.
void TestBackup::serverDatabaseNotCopied()
{
    if (!TestDb::onServer())
        QSKIP("needs a server (HL_TEST_PG)");
    TestDb db;
    const QString target = BackupRestore::backupFile(db.appPath(), myWorkDate);
    for (const BackupRestore::Result &r : {BackupRestore::backup(target), BackupRestore::restore(target)}) {
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QStringLiteral("pg_dump")) && r.message.contains(db.settings().database),
                 qPrintable(r.message));
    }
    QVERIFY(!QFile::exists(target));
    QVERIFY(Database::isOpen());
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
