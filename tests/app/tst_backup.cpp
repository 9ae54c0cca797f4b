// 数据备份 and 数据恢复: consistent copies taken while the database is in use, the day's file
// replaced only by a complete copy, and restores that check the file before touching anything;
// on a database server the same windows dump and restore the server database.
#include "app/tfrm_backup.h"
#include "app/tfrm_recover.h"
#include "bills/entry/purchase_receipt_service.h"
#include "check/consistency_check.h"
#include "storage/backup_restore.h"
#include "storage/app_paths.h"
#include "storage/database.h"
#include "storage/db_messages.h"
#include "storage/instance_lock.h"
#include "storage/schema.h"
#include "storage/server_dump.h"
#include "storage/server_settings.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"
#include "ui/app_exit.h"
#include "ui/message_layer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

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

// Chooses the file in 数据恢复 and presses 恢复.
void restoreFrom(const QString &source)
{
    TfrmRecover w;
    w.pathEdit()->setText(QDir::toNativeSeparators(source));
    w.actionButton()->click();
}

// A purchase receipt of two pieces of one goods item from one supplier, saved with all its
// postings; returns its number.
QString saveReceipt()
{
    static int serial = 0;
    ++serial;
    const QString code = QString("BK%1").arg(serial);
    const qint64 unit = Sql::exec("insert into SUnits(theName,thePY,theType,theYS,theYF,theState,theDel) "
                                  "values(?,'','供应商',0,0,'启用','否')", {"供应商" + code})
                            .lastInsertId().toLongLong();
    const qint64 goods = Sql::exec("insert into SShop(theNum,theName,thePY,theJH,theXS,theZK,theState,theDel) "
                                   "values(?,?,'',3,5,100,'启用','否')", {code, "商品" + code})
                             .lastInsertId().toLongLong();
    EntryBill b;
    b.unitId = unit;
    b.unitName = "供应商" + code;
    b.billDate = myWorkDate;
    b.ware = "商品仓库";
    b.handler = "店小二";
    b.paid = "2";
    b.method = "现金";
    b.person = "掌柜";
    EntryLine l;
    l.goodsId = goods;
    l.price = "3";
    l.quantity = "2";
    l.amount = "6";
    b.lines = {l};
    EntryCheck refusal;
    const QString num = PurchaseReceiptService::save(b, &refusal);
    if (num.isEmpty())
        qFatal("receipt refused: %s", qPrintable(refusal.message));
    return num;
}

// The files below a folder, as paths relative to it, sorted.
QStringList filesBelow(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Looks for pg_dump and pg_restore in an empty folder while it lives.
struct NoTools
{
    QTemporaryDir empty;
    NoTools() { ServerDump::setToolFolders({empty.path()}); }
    ~NoTools() { ServerDump::setToolFolders({}); }
};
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
        const bool fileOnly = test == "backupDuringASaveThenRestore" || test == "restoreLeavesNothingBesideAndCanBeUndone";
        const bool serverOnly = test.startsWith("server");
        if (TestDb::onServer() && fileOnly)
            QSKIP("the database file's own copy; the server has its own tests");
        if (!TestDb::onServer() && serverOnly)
            QSKIP("needs a server (HL_TEST_PG)");
    }
    void backupFileName_data();
    void backupFileName();
    void emptyPaths();
    void typedBackupPaths_data();
    void typedBackupPaths();
    void backupNeverOverFilesInUse_data();
    void backupNeverOverFilesInUse();
    void backupDuringASaveThenRestore();
    void restoreLeavesNothingBesideAndCanBeUndone();
    void failedBackupKeepsTheEarlierOne();
    void restoreRefusesBadFiles_data();
    void restoreRefusesBadFiles();
    void missingServerTools();
    void serverBackupThenRestore();
    void serverRestoreOfAnOlderDump();
    void serverRestoreFailsWhole();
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

// A path typed into the field instead of chosen: a folder gets the working date's file, as
// "选择路径" gives it, and the field shows the file written; a path that cannot be a backup
// is refused with its reason, the window stays for another choice and nothing is written.
void TestBackup::typedBackupPaths_data()
{
    // %1 is the test's folder, which holds the folder bak with a file notes.txt.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");   // empty: refused
    QTest::addColumn<QString>("refusal");
    QTest::newRow("folder") << "%1/bak" << "%1/bak/2024-03-05.edb" << "";
    QTest::newRow("folder with separator") << "%1/bak/" << "%1/bak/2024-03-05.edb" << "";
    QTest::newRow("a .edb file") << "%1/bak/shop.edb" << "%1/bak/shop.edb" << "";
    QTest::newRow("upper-case extension") << "%1/bak/SHOP.EDB" << "%1/bak/SHOP.EDB" << "";
    QTest::newRow("folder that does not exist") << "%1/missing" << ""
                                                << "文件夹 %1/missing 不存在，请重新选择备份路径。";
    QTest::newRow(".edb file in a folder that does not exist")
        << "%1/missing/shop.edb" << "" << "文件夹 %1/missing 不存在，请重新选择备份路径。";
    QTest::newRow("a file that is no backup") << "%1/bak/notes.txt" << ""
                                              << "%1/bak/notes.txt 不是文件夹，也不是 .edb 备份文件，请重新选择备份路径。";
    QTest::newRow("relative path") << "bak" << "" << "备份路径 bak 不完整";
}

void TestBackup::typedBackupPaths()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, refusal);
    TestDb db;
    QTemporaryDir folder;
    const QString root = folder.path();
    QVERIFY(QDir(root).mkdir("bak"));
    write(root + "/bak/notes.txt", "货架清单\n");
    const auto below = [&root](const QString &path) { return path.contains("%1") ? path.arg(root) : path; };
    TfrmBackup w;
    w.pathEdit()->setText(QDir::toNativeSeparators(below(typed)));
    w.actionButton()->click();
    QCOMPARE(Msg::history().size(), 1);
    if (written.isEmpty()) {
        QVERIFY2(Msg::lastText().startsWith(QDir::toNativeSeparators(below(refusal))), qPrintable(Msg::lastText()));
        QCOMPARE(w.result(), 0);
        QCOMPARE(filesBelow(root), QStringList({"bak/notes.txt"}));
    } else {
        QCOMPARE(Msg::lastText(), QString("数据备份成功！"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const QString file = below(written);
        QCOMPARE(w.pathEdit()->text(), QDir::toNativeSeparators(file));
        QStringList files{QDir(root).relativeFilePath(file), "bak/notes.txt"};
        files.sort();
        QCOMPARE(filesBelow(root), files);
        if (!TestDb::onServer())
            QCOMPARE(BackupRestore::check(file), QString());
    }
    QCOMPARE(read(root + "/bak/notes.txt"), QByteArray("货架清单\n"));
}

void TestBackup::backupNeverOverFilesInUse_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fileOnly");
    QTest::newRow("the database file") << "file" << false;
    QTest::newRow("the database file through ..") << "dotdot" << false;
    QTest::newRow("a link to its folder") << "folder link" << false;
    QTest::newRow("its rollback journal, not made yet") << "journal" << false;
    QTest::newRow("a link to that journal") << "journal link" << false;
    QTest::newRow("a link to the program") << "program link" << false;
    QTest::newRow("a link to the user's db.ini") << "config ini" << false;
    QTest::newRow("a link to /etc's db.ini") << "etc ini" << false;
    QTest::newRow("a link to the db.ini beside the program") << "program ini" << false;
    QTest::newRow("a link to the lock of this copy") << "lock" << false;
    QTest::newRow("a link to the log") << "log" << false;
    QTest::newRow("a link to the previous log, not made yet") << "previous log" << false;
    QTest::newRow("a link to the file in use") << "file link" << true;
    QTest::newRow("a hard link to the file in use") << "hard link" << true;
    QTest::newRow("its write-ahead journal") << "wal" << true;
    QTest::newRow("its shared memory") << "shm" << true;
}

// A backup written over the database in use, its journal files, a db.ini, the lock that
// keeps out a second copy, the log or another file the program runs on would break it:
// whatever name leads there, the backup is refused before anything is written, by the
// window and by the service, and an earlier backup stays as it was. On
// the server the data folder's database file and the program are such files.
void TestBackup::backupNeverOverFilesInUse()
{
    QFETCH(QString, kind);
    QFETCH(bool, fileOnly);
    if (fileOnly && TestDb::onServer())
        QSKIP("no database file in use on the server");
    namespace fs = std::filesystem;
    TestDb db;
    QTemporaryDir folder;
    const QString root = folder.path();
    const QString data = db.appPath() + "Data";
    const QString live = data + "/db.edb";
    addBill("JH240305-0001");
    const QString earlier = BackupRestore::backupFile(root, myWorkDate);
    backUp(earlier);
    QCOMPARE(Msg::lastText(), QString("数据备份成功！"));
    const QByteArray earlierBytes = read(earlier);
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    const auto restoreEnvironment = qScopeGuard([&configHome] {
        if (configHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome);
        DbMessages::setLogFolder({});
    });
    InstanceLock instance;

    QString target;
    QString used;   // the file the target leads to
    if (kind == "file") {
        target = used = live;
    } else if (kind == "dotdot") {
        target = data + "/../Data/db.edb";
        used = live;
    } else if (kind == "folder link") {
        QVERIFY(QFile::link(data, root + "/shop"));
        target = root + "/shop/db.edb";
        used = live;
    } else if (kind == "journal") {
        target = used = live + "-journal";
    } else if (kind == "journal link") {
        used = live + "-journal";
        target = root + "/journal.edb";
        QVERIFY(QFile::link(used, target));
    } else if (kind == "program link") {
        used = QCoreApplication::applicationFilePath();
        target = root + "/program.edb";
        QVERIFY(QFile::link(used, target));
    } else if (kind.endsWith(" ini")) {
        // The settings are looked for in the user's configuration folder, /etc and beside
        // the program; the user's one is made here, the others need not exist.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
        const QStringList inis = ServerSettings::iniFiles(AppPaths::programFolder());
        QCOMPARE(inis.size(), 3);
        used = inis.at(QStringList{"config ini", "etc ini", "program ini"}.indexOf(kind));
        if (kind == "config ini") {
            QVERIFY(QDir().mkpath(QFileInfo(used).path()));
            QFile ini(used);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[server]\nhost=localhost\ndatabase=shop\n");
        }
        target = root + "/settings.edb";
        QVERIFY(QFile::link(used, target));
    } else if (kind == "lock") {
        used = InstanceLock::path(db.appPath(), Database::server());
        QVERIFY(instance.tryLock(used));
        target = root + "/lock.edb";
        QVERIFY(QFile::link(used, target));
    } else if (kind.endsWith("log")) {
        DbMessages::setLogFolder(db.appPath());
        DbMessages::log("written before the backup");
        used = DbMessages::logFiles(db.appPath()).at(kind == "log" ? 0 : 1);
        target = root + "/log.edb";
        QVERIFY(QFile::link(used, target));
    } else if (kind == "file link") {
        used = live;
        target = root + "/live.edb";
        QVERIFY(QFile::link(used, target));
    } else if (kind == "hard link") {
        used = live;
        target = root + "/same.edb";
        std::error_code ec;
        fs::create_hard_link(fs::path(live.toStdString()), fs::path(target.toStdString()), ec);
        QVERIFY2(!ec, ec.message().c_str());
    } else if (kind == "wal" || kind == "shm") {
        target = used = live + "-" + kind;
        QVERIFY(QFile::exists(used));
    }
    const bool existed = QFile::exists(used);
    const QByteArray usedBytes = read(used);
    const QStringList dataFiles = filesBelow(data);
    const QStringList backupFiles = filesBelow(root);

    Msg::clearHistory();
    TfrmBackup w;
    w.pathEdit()->setText(QDir::toNativeSeparators(target));
    w.actionButton()->click();
    QCOMPARE(Msg::history().size(), 1);
    QVERIFY2(!Msg::lastText().contains("成功"), qPrintable(Msg::lastText()));
    QCOMPARE(w.result(), 0);
    const BackupRestore::Result direct = BackupRestore::backup(target);
    QVERIFY(!direct.ok);
    QVERIFY2(direct.message.startsWith("数据备份失败！\n\n不能备份到 " + QDir::toNativeSeparators(target)),
             qPrintable(direct.message));

    QCOMPARE(QFile::exists(used), existed);
    QCOMPARE(read(used), usedBytes);
    QCOMPARE(filesBelow(data), dataFiles);
    QCOMPARE(filesBelow(root), backupFiles);
    QCOMPARE(read(earlier), earlierBytes);
    // The database goes on as before.
    addBill("JH240305-0002");
    QCOMPARE(TestDb::count("UJH"), 2);
    if (!TestDb::onServer()) {
        db.reopen();
        QCOMPARE(Sql::scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(TestDb::count("UJH"), 2);
    }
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

// A backup kept in write-ahead mode (a byte copy of the database file) is restored without
// leaving journal files beside the database or beside the backup; the safety copy that
// restore keeps brings back the data as it was before it.
void TestBackup::restoreLeavesNothingBesideAndCanBeUndone()
{
    TestDb db;
    QTemporaryDir folder;
    const QString live = db.dbFile();
    const QString data = db.appPath() + "Data";
    addBill("JH240305-0001");
    Sql::exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const QString copy = folder.path() + "/copy.edb";
    QVERIFY(QFile::copy(live, copy));
    addBill("JH240305-0002");

    restoreFrom(copy);
    QCOMPARE(Msg::lastText(), QString("数据恢复成功！"));
    QCOMPARE(filesBelow(data), QStringList({"db.edb", "db.edb.bak"}));
    QCOMPARE(filesBelow(folder.path()), QStringList({"copy.edb"}));
    QCOMPARE(billsIn(live), QStringList({"JH240305-0001"}));

    // The program started again on the restored data; the restore is undone.
    db.reopen();
    restoreFrom(live + ".bak");
    QCOMPARE(Msg::lastText(), QString("数据恢复成功！"));
    QCOMPARE(filesBelow(data), QStringList({"db.edb", "db.edb.bak"}));
    QCOMPARE(billsIn(live), QStringList({"JH240305-0001", "JH240305-0002"}));
    QCOMPARE(billsIn(live + ".bak"), QStringList({"JH240305-0001"}));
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
    QVERIFY2(Msg::lastText().startsWith("数据备份失败！\n\n无法删除临时文件 " + QDir::toNativeSeparators(target + ".part")),
             qPrintable(Msg::lastText()));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(read(target), earlier);
}

void TestBackup::restoreRefusesBadFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");   // what the message says after "数据恢复失败！"
    QTest::newRow("text file") << "text" << "文件已损坏，或不是数据库文件。|pg_restore: error:";
    QTest::newRow("cut short") << "truncated" << "文件不完整|pg_restore: error:";
    QTest::newRow("another program's database") << "foreign" << "这不是禾岚进销存软件的数据库";
    QTest::newRow("the live file itself") << "live" << "不能用正在使用的数据库文件恢复。";
    QTest::newRow("a database file on the server") << "file" << "pg_restore: error:";
    QTest::newRow("missing file") << "missing" << "文件不存在。";
}

// A file that is not a whole backup of this program's database is refused before the
// question, with one message, and the database stays as it was, open.
void TestBackup::restoreRefusesBadFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const bool server = TestDb::onServer();
    if (kind == "live" && server)
        QSKIP("no live file on the server");
    if (kind == "file" && !server)
        QSKIP("a database file is the file's backup");
    TestDb db;
    QTemporaryDir folder;
    const QString bill = saveReceipt();
    const QString good = BackupRestore::backupFile(folder.path(), myWorkDate);
    backUp(good);
    QString chosen = folder.path() + "/chosen.edb";
    if (kind == "text") {
        write(chosen, "这不是数据库\n");
    } else if (kind == "truncated") {
        // A dump's table of contents comes first: only its data is cut.
        const QByteArray bytes = read(good);
        write(chosen, bytes.left(server ? bytes.size() - 64 : bytes.size() / 2));
    } else if (kind == "foreign" && !server) {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        other.setDatabaseName(chosen);
        QVERIFY(other.open());
        QSqlQuery(other).exec("CREATE TABLE UJH (theNum TEXT)");
        QSqlQuery(other).exec("CREATE TABLE Customers (ID INTEGER, Name TEXT)");
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("foreign");
    } else if (kind == "foreign") {
        ServerSettings other = TestDb::serverSettings();
        const QString name = QString("hl_foreign_%1").arg(QCoreApplication::applicationPid());
        QString error;
        QVERIFY2(Database::connectServer(other, "maintenance", &error), qPrintable(error));
        QVERIFY(QSqlQuery(QSqlDatabase::database("maintenance")).exec("CREATE DATABASE " + name));
        other.database = name;
        QVERIFY(Database::connectServer(other, "foreign", &error));
        QVERIFY(QSqlQuery(QSqlDatabase::database("foreign")).exec("CREATE TABLE UJH (theNum text)"));
        QSqlDatabase::database("foreign").close();
        QSqlDatabase::removeDatabase("foreign");
        const QString dumped = ServerDump::dump(other, chosen);
        QSqlQuery(QSqlDatabase::database("maintenance")).exec("DROP DATABASE " + name);
        QSqlDatabase::database("maintenance").close();
        QSqlDatabase::removeDatabase("maintenance");
        QCOMPARE(dumped, QString());
    } else if (kind == "live") {
        chosen = db.dbFile();
    } else if (kind == "file") {
        // What the backup of a one-machine shop writes.
        QVERIFY(Database::create(chosen).ok);
        QVERIFY(Database::openServer(db.settings()).ok);
    }
    const QByteArray chosenBefore = read(chosen);
    const int exits = AppExit::requests();
    Msg::clearHistory();
    TfrmRecover w;
    w.pathEdit()->setText(chosen);
    w.actionButton()->click();
    QCOMPARE(Msg::history().size(), 1);
    const QString expected = "数据恢复失败！\n\n" + reason.section('|', server ? -1 : 0, server ? -1 : 0);
    QVERIFY2(Msg::lastText().startsWith(expected), qPrintable(Msg::lastText()));
    QCOMPARE(AppExit::requests(), exits);
    QVERIFY(w.result() != QDialog::Accepted);
    QVERIFY(!BackupRestore::restore(chosen).ok);   // the service checks without the window too
    // The live database is untouched, still open, and no safety copy was needed.
    QVERIFY(Database::isOpen());
    QCOMPARE(TestDb::rows("select theNum from UJH"), QStringList({bill}));
    QVERIFY(ConsistencyCheck::allHold(ConsistencyCheck::run()));
    saveReceipt();
    QVERIFY(!QFile::exists(db.dbFile() + ".bak"));
    QCOMPARE(read(chosen), chosenBefore);
}

// Without pg_dump and pg_restore a server database can be neither backed up nor restored:
// both windows name the package to install, write nothing and ask nothing. The file needs
// neither program.
void TestBackup::missingServerTools()
{
    TestDb db;
    QTemporaryDir folder;
    const QString target = BackupRestore::backupFile(folder.path(), myWorkDate);
    const QString earlier = folder.path() + "/earlier.edb";
    backUp(earlier);
    QCOMPARE(Msg::lastText(), QString("数据备份成功！"));
    NoTools none;
    Msg::clearHistory();
    backUp(target);
    if (!TestDb::onServer()) {
        QCOMPARE(Msg::lastText(), QString("数据备份成功！"));
        return;
    }
    QVERIFY2(Msg::lastText().startsWith("数据备份失败！\n\n") && Msg::lastText().contains("pg_dump")
                 && Msg::lastText().contains("postgresql-client"),
             qPrintable(Msg::lastText()));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"earlier.edb"}));
    restoreFrom(earlier);
    QCOMPARE(Msg::history().size(), 2);   // no question
    QVERIFY2(Msg::lastText().startsWith("数据恢复失败！\n\n") && Msg::lastText().contains("pg_restore")
                 && Msg::lastText().contains("postgresql-client"),
             qPrintable(Msg::lastText()));
    QVERIFY(Database::isOpen());
}

// A bill saved, a backup, a second bill, a restore: the first bill is there with its
// postings, the second is gone, the books hold, and the next bill saves.
void TestBackup::serverBackupThenRestore()
{
    TestDb db;
    QTemporaryDir folder;
    const QString target = BackupRestore::backupFile(folder.path(), myWorkDate);
    const QString first = saveReceipt();
    backUp(target);
    QCOMPARE(Msg::lastText(), QString("数据备份成功！"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"2024-03-05.edb"}));
    const QString second = saveReceipt();
    const qint64 opened = Database::knownGeneration();

    const int exits = AppExit::requests();
    TfrmRecover w;
    w.pathEdit()->setText(QDir::toNativeSeparators(target));
    Msg::answerWith(QMessageBox::No);
    w.actionButton()->click();
    const Msg::Record asked = Msg::history().last();
    QCOMPARE(asked.text, "确认要恢复数据吗?\n\n恢复将用备份替换" + db.settings().describe()
                             + "中的全部数据，每个工作站的数据都将被替换。\n目前没有其他工作站连接着该数据库。");
    QCOMPARE(asked.caption, QString("恢复数据"));
    QCOMPARE(asked.defaultButton, QMessageBox::No);
    QCOMPARE(TestDb::count("UJH"), 2);
    Msg::answerWith(QMessageBox::Yes);
    w.actionButton()->click();
    QCOMPARE(Msg::lastText(), QString("数据恢复成功！"));
    QCOMPARE(AppExit::requests(), exits + 1);
    QVERIFY(!Database::isOpen());

    // A workstation that opened the books before the restore saves nothing into them.
    QVERIFY(Database::openServer(db.settings()).ok);
    const qint64 restored = Database::knownGeneration();
    QVERIFY(restored > opened);
    Database::setKnownGeneration(opened);
    try {
        TransactionGuard guard;
        Sql::exec("DELETE FROM UJH");
        guard.commit();
        QFAIL("saved into the replaced books");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::Replaced);
    }
    QCOMPARE(TestDb::count("UJH"), 1);

    QVERIFY(Database::openServer(db.settings()).ok);
    QCOMPARE(TestDb::rows("select theNum from UJH"), QStringList({first}));
    QCOMPARE(TestDb::count("UJH_List", "theNum=?", {second}), 0);
    QCOMPARE(TestDb::count("UKC"), 1);
    QVERIFY2(ConsistencyCheck::allHold(ConsistencyCheck::run()), qPrintable(ConsistencyCheck::report(ConsistencyCheck::run())));
    // The counters came back with the rows: the next bill and goods get new keys.
    QVERIFY(!saveReceipt().isEmpty());
    QCOMPARE(TestDb::count("UJH"), 2);
}

// A dump made before the units' openings were kept has no SUnitsQC: the restored books
// must not keep the openings of the database they replaced, but get theirs derived anew.
void TestBackup::serverRestoreOfAnOlderDump()
{
    TestDb db;
    QTemporaryDir folder;
    const QString target = BackupRestore::backupFile(folder.path(), myWorkDate);
    saveReceipt();
    Sql::exec("DROP TABLE SUnitsQC");
    backUp(target);
    QCOMPARE(Msg::lastText(), QString("数据备份成功！"));
    Schema::upgrade();
    Sql::exec("insert into SUnitsQC(UID, theYS, theYF) select max(ID), 0, 100 from SUnits");
    restoreFrom(target);
    QCOMPARE(Msg::lastText(), QString("数据恢复成功！"));
    QVERIFY(Database::openServer(db.settings()).ok);
    QCOMPARE(TestDb::count("SUnitsQC"), 0);
    QVERIFY2(ConsistencyCheck::allHold(ConsistencyCheck::run()), qPrintable(ConsistencyCheck::report(ConsistencyCheck::run())));
}

// A whole dump of ours that the server will not take (it grants rights to a role that has
// gone since) fails with pg_restore's words and changes nothing: the restore is one
// transaction. The lock that held other workstations' saves back is released.
void TestBackup::serverRestoreFailsWhole()
{
    TestDb db;
    QTemporaryDir folder;
    const QString target = BackupRestore::backupFile(folder.path(), myWorkDate);
    const QString role = QString("hl_clerk_%1").arg(QCoreApplication::applicationPid());
    const QString first = saveReceipt();
    Sql::exec("CREATE ROLE " + role);
    Sql::exec("GRANT SELECT ON UJH TO " + role);
    backUp(target);
    QCOMPARE(Msg::lastText(), QString("数据备份成功！"));
    Sql::exec("REVOKE SELECT ON UJH FROM " + role);
    Sql::exec("DROP ROLE " + role);
    const QString second = saveReceipt();
    restoreFrom(target);
    QVERIFY2(Msg::lastText().startsWith("数据恢复失败！\n\npg_restore: error:") && Msg::lastText().contains(role),
             qPrintable(Msg::lastText()));
    QVERIFY(Database::isOpen());
    QCOMPARE(TestDb::rows("select theNum from UJH order by theNum"), QStringList({first, second}));
    QCOMPARE(TestDb::count("UKC"), 2);
    QCOMPARE(Sql::scalar("select count(*) from pg_locks where locktype = 'advisory' and database = (select oid from pg_database where datname = current_database())").toInt(), 0);
    QVERIFY(ConsistencyCheck::allHold(ConsistencyCheck::run()));
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
