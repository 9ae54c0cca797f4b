/*
 * Tests the storage layer end to end against a fresh database made by the TestDb fixture, which is
 * either a file or a server database depending on TestDb::onServer(). The checks cover the exact
 * table and column layout, the seeded rows and the settings FindDept loads into globals, and the
 * refusal of bad, missing or foreign databases without changing them. They also cover the repair
 * and upgrade of older files and the nesting rules of TransactionGuard. The rest exercise reuse of
 * prepared statements, planner statistics, and the choice of journal on network file systems.
 * Tests that open a folder themselves call Database::close() before returning, so the next test
 * starts with no open database.
 */
#include "storage/data_reset.h"
#include "storage/database.h"
#include "storage/find_dept.h"
#include "storage/globals.h"
#include "storage/password_hash.h"
#include "storage/schema.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "storage/db_error.h"
#include "storage/dialect.h"
#include "storage/server_settings.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

class TestDatabase : public QObject
{
    Q_OBJECT
private slots:
    void everyTableAndColumn_data();
    void everyTableAndColumn();
    void initialRows();
    void menuCatalogueRows();
    void textComparesWithoutCase();
    void settingsLoaded();
    void badFiles_data();
    void badFiles();
    void missingFolderNotCreated();
    void existingFileNotAltered();
    void missingIndexesAddedAtOpening();
    void olderVersionsUpgraded_data();
    void olderVersionsUpgraded();
    void olderFileGetsUnitTablesAndColumns();
    void olderFileGetsMemberTablesAndColumns();
    void guardRollsBackUnlessCommitted();
    void statementsRunAgainWithTheirOwnValues();
    void statisticsKeptAsTheProgramRuns();
    void networkFileSystems_data();
    void networkFileSystems();
    void networkShareUsesRollbackJournal();
    void serverRefusesForeignOrUnreachable();
};

// Each row names a table and its columns in declared order; the eight bill-line tables in the loop
// share one column list, and UXS_List differs from them only by the extra theJJ and theZK.
void TestDatabase::everyTableAndColumn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    const auto row = [](const char *t, const char *c) { QTest::newRow(t) << QString(t) << QString(c); };
    row("SShop", "ID,theNum,theName,theType,theStand,theUnit,theJH,theXS,theCB,theZK,theKCMin,theKCMax,theCD,thePH,MName,theCS1,theCS2,theCS3,thePY,theDate,Remark,theState,theDel,theBatch,theLife");
    row("SType", "ID,theName,Remark,theState,theZK");
    row("SUnits", "ID,theName,thePro,thePho,theAdd,Remark,thePY,theType,theYS,theYF,theState,theDel");
    row("SUType", "ID,theName");
    row("SWare", "ID,theName,Remark,theState");
    row("SAccount", "ID,theName,Remark,theState");
    row("SStaff", "ID,theName,Remark,theState");
    row("SUser", "ID,theName,thePass,Remark,theState,theCK,theZH,theJSR,theSFKR,theM,theD,theE,theY");
    row("SLevel", "ID,UID,MNum");
    row("SMenu", "ID,MNum,MName");
    row("SLCK", "ID,UID,theName");
    row("SDept", "ID,theName,thePhone,theAdd,theGG,theZH,theSW,theT1,theT2,theGS,theTX,theKC,theKCMin,theKCMax,theJH,theXS,theJH1,theXS1,theCB,theFKC,theCS1,theCS2,theCS3,theCS,theExpDays");
    row("SDJ", "ID,theName");
    row("UKC", "ID,WName,SID,theCount,theCB");
    row("SList", "ID,theDate,theType,theNum,WName,SID,ICount,OCount,SPrice,WCount,UName,thePH");
    row("UList", "ID,theDate,theType,theNum,theIn,theOut,MName,UName,IName");
    row("UBB", "ID,theDate,CG1,CG2,CG3,CG4,CG5,CT1,CT2,CT3,CT4,CT5,FK1,FK2,XS1,XS2,XS3,XS4,XS5,XT1,XT2,XT3,XT4,XT5,SK1,SK2,BS1,BS2,BS3,BY1,BY2,BY3");
    row("UJH", "ID,theNum,theDate,myDate,theDel,UName,IName,Remark,WName,UID,MName,AName,theHJ,theSJ,theYF,theCount,theDX,theYC");
    row("UCG_O", "ID,theNum,theDate,myDate,theDel,UName,IName,Remark,WName,UID,MName,AName,theHJ,theSJ,theYS,theCount,theDX");
    row("UXS", "ID,theNum,theDate,myDate,theDel,UName,IName,Remark,WName,UID,MName,AName,theHJ,theSJ,theYS,theCount,theDX,theYC");
    row("UXS_O", "ID,theNum,theDate,myDate,theDel,UName,IName,Remark,WName,UID,MName,AName,theHJ,theSJ,theYF,theCount,theDX");
    row("UDB", "ID,theNum,theDate,myDate,theDel,UName,IName,Remark,WName,theSum,theCount,theDX,DName");
    row("UBS", "ID,theNum,theDate,myDate,theDel,UName,IName,Remark,WName,theSum,theCount,theDX");
    row("UBY", "ID,theNum,theDate,myDate,theDel,UName,IName,Remark,WName,theSum,theCount,theDX");
    row("UCZ", "ID,theNum,theDate,myDate,theDel,UName,IName,Remark,WName,DName");
    row("UFK", "ID,theNum,theDate,myDate,theDel,UName,IName,Remark,UID,MName,AName,theFK,theDX");
    row("USK", "ID,theNum,theDate,myDate,theDel,UName,IName,Remark,UID,MName,AName,theSK,theDX");
    for (const char *l : {"UJH_List", "UCG_O_List", "UXS_O_List", "UDB_List", "UBS_List", "UBY_List", "UCZ_I_List", "UCZ_O_List"})
        row(l, "ID,theNum,SID,thePrice,theCount,theSum,Remark,theBH,theUName,theRate,theUCount,theUPrice,thePH,theMade,theExpire");
    row("UXS_List", "ID,theNum,SID,thePrice,theCount,theSum,Remark,theBH,theJJ,theZK,theUName,theRate,theUCount,theUPrice,thePH,theMade,theExpire");
    row("SShopUnit", "ID,SID,theBH,theName,theRate,theCode,theJH,theXS,thePF,theHY");
    row("SShopPrice", "ID,SID,thePF,theHY");
    row("SMember", "ID,UID,theCard,theLevel,theZK");
    row("UJH_FK", "ID,theNum,theMoney,AName,theFKR,FKDate,Remark");
    row("UXS_O_FK", "ID,theNum,theMoney,AName,theFKR,FKDate,Remark");
    row("UCG_O_SK", "ID,theNum,theMoney,AName,theSKR,SKDate,Remark");
    row("UXS_SK", "ID,theNum,theMoney,AName,theSKR,SKDate,Remark");
    row("UPD", "ID,theNum,theDate,WName,UName,IName,Remark,theState,theStart,theEnd,FName,theScope,theBY,theBS");
    row("UPD_List", "ID,theNum,SID,theBook,theCount,thePrice,theBH");
    row("URetailHold", "ID,theTime,IName,UID,theHJ,theCount");
    row("URetailHoldLine", "ID,HID,theBH,SID,thePrice,theZK,theCount,theSum,theUName,theRate");
    row("URetailSale", "ID,theNum,theDate,IName,theCash,theChange");
    row("URetailReturn", "ID,theNum,theFrom,SID,theCount");
    row("SCashDrawer", "ID,theOn,theKind,theTarget");
    row("URetailShift", "ID,theDate,IName,theFloat,theStart,theEnd,theSales,theReturns,theTotal,theRefund,theCash");
    row("URetailShiftBill", "ID,HID,theNum");
    row("URetailShiftLine", "ID,HID,AName,theIn,theOut");
    row("UBatch", "ID,WName,SID,thePH,theMade,theExpire,theCount");
}

void TestDatabase::everyTableAndColumn()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    TestDb db;
    QSqlError error;
    // Both sides are lower-cased because the map from Dialect::tableColumns is looked up by
    // lower-case table name, and the joined column order must match exactly, not just the set of
    // columns.
    QCOMPARE(Dialect::tableColumns(QSqlDatabase::database(), &error).value(table.toLower()).join(','), columns.toLower());
}

void TestDatabase::initialRows()
{
    TestDb db;
    QCOMPARE(TestDb::rows("SELECT ID, theName FROM SDJ ORDER BY ID"),
             QStringList({"1|采购入库单", "2|采购退货单", "3|付款单", "4|销售出库单", "5|销售退货单",
                          "6|收款单", "7|商品报损单", "8|商品报溢单", "9|商品调拨单", "10|商品拆装单"}));
    QCOMPARE(TestDb::rows("SELECT ID, theName, Remark, theState FROM SAccount"), QStringList({"1|现金||启用"}));
    QCOMPARE(TestDb::rows("SELECT ID, theName, Remark, theState FROM SStaff ORDER BY ID"),
             QStringList({"1|掌柜||启用", "2|店小二||启用"}));
    QCOMPARE(TestDb::rows("SELECT ID, theName, Remark, theState FROM SWare"), QStringList({"1|商品仓库||启用"}));
    QCOMPARE(TestDb::rows("SELECT ID, theName FROM SUType ORDER BY ID"),
             QStringList({"1|两者皆是", "2|供应商", "3|客户"}));
    QCOMPARE(TestDb::rows("SELECT theGG, theZH, theSW, theT1, theT2, theGS, theTX, theKC, theKCMin, theKCMax, "
                          "theJH, theXS, theJH1, theXS1, theCB, theFKC, theCS1, theCS2, theCS3, theCS FROM SDept"),
             QStringList({"||||||0|0|0|1000|0|0|1|1|采购单价|0|产品批号|生产日期|有效期至|0"}));
    QCOMPARE(TestDb::count("SDept", "theName <> '' AND thePhone <> '' AND theAdd LIKE '%经手人签字：_____________%'"), 1);
    QCOMPARE(TestDb::rows("SELECT ID, theName, theState, Remark, theCK, theZH, theJSR, theSFKR, theM, theD, theE, theY FROM SUser"),
             QStringList({"1|系统管理员|启用||商品仓库|现金|店小二|掌柜|是|是|是|"}));
    // No text of the initial rows is NULL (NULL equals nothing, not even "", in a filter).
    for (const Schema::TableDef &t : Schema::tables()) {
        QSqlQuery c = Dialect::isServer()
            ? Sql::exec("SELECT column_name, upper(udt_name) FROM information_schema.columns WHERE table_name = ?",
                        {t.name.toLower()})
            : Sql::exec(QStringLiteral("SELECT name, upper(type) FROM pragma_table_info('%1')").arg(t.name));
        while (c.next()) {
            const QString type = c.value(1).toString();
            if (!type.contains("CHAR") && !type.contains("TEXT"))
                continue;
            const QString column = c.value(0).toString();
            QVERIFY2(TestDb::count(t.name, column + " IS NULL") == 0, qPrintable(t.name + "." + column));
        }
    }
    // The administrator starts with an argon2id hash of the empty password, so logging in with no
    // password works while a single space is rejected.
    const QString pass = Sql::scalar("SELECT thePass FROM SUser WHERE ID=1").toString();
    QVERIFY(pass.startsWith("$argon2id$"));
    QVERIFY(PasswordHash::verify(pass, QString()));
    QVERIFY(!PasswordHash::verify(pass, " "));
}

void TestDatabase::menuCatalogueRows()
{
    TestDb db;
    const QStringList menu = TestDb::rows("SELECT ID, MNum, MName FROM SMenu ORDER BY ID");
    QCOMPARE(menu.size(), 86);
    QCOMPARE(menu.first(), QString("1|000|本店信息 "));
    QVERIFY(menu.contains("4|003|-"));
    QVERIFY(menu.contains("16|015|退出 "));
    QVERIFY(menu.contains("17|100|采购入库单 "));
    QVERIFY(menu.contains("34|208|销售退货付款查询 "));
    QVERIFY(menu.contains("36|210|零售收银 "));
    QCOMPARE(menu.last(), QString("86|514|近效期预警 "));
    QVERIFY(menu.contains("58|321|库存盘点单 "));
    QStringList codes;
    for (const QString &r : menu)
        codes.append(r.section('|', 1, 1));
    QStringList expected;
    // Appends the codes of one menu group: the top digit followed by every two-digit number from
    // 00 to last inclusive, so range(1, 8) gives 100 to 108. The six calls give 16+9+11+23+12+15 =
    // 86 codes, which matches the menu size, and the last one is 514.
    const auto range = [&expected](int top, int last) {
        for (int i = 0; i <= last; ++i)
            expected.append(QString::number(top) + QString::number(i).rightJustified(2, '0'));
    };
    range(0, 15); range(1, 8); range(2, 10); range(3, 22); range(4, 11); range(5, 14);
    QCOMPARE(codes, expected);
    // User 1 holds one SLevel row for every menu code, in the same order as the menu, so the
    // seeded administrator can reach every menu entry.
    QCOMPARE(TestDb::rows("SELECT UID || ':' || MNum FROM SLevel ORDER BY ID"),
             [&] { QStringList l; for (const QString &c : expected) l.append("1:" + c); return l; }());
}

void TestDatabase::textComparesWithoutCase()
{
    TestDb db;
    Sql::exec("INSERT INTO SWare (theName, Remark, theState) VALUES ('Main Store', '', '启用')");
    // The literal and the bound value both differ from the stored 'Main Store' only in letter
    // case, and each still finds the row.
    QCOMPARE(TestDb::count("SWare", "theName = 'main STORE'"), 1);
    QCOMPARE(TestDb::count("SWare", "theName = ?", {"MAIN store"}), 1);
    QCOMPARE(TestDb::count("SWare", "theName > 'MAIN STORD' AND theName < 'main storf'"), 1);
}

void TestDatabase::settingsLoaded()
{
    TestDb db;
    QCOMPARE(myTX, QString("False"));
    QCOMPARE(myKCMax, QString("1000"));
    QCOMPARE(myKCMin, QString("0"));
    QCOMPARE(myCB, QString("采购单价"));
    QVERIFY(myJH1 && myXS1 && !myJH && !myXS && !myFKC && !myCS);
    QCOMPARE(myCS2, QString("生产日期"));
    // Setting theTX before deleting the row shows that FindDept does not keep the old values: with
    // SDept empty it falls back to myTX "False", an empty shop name and myJH1 false.
    Sql::exec("UPDATE SDept SET theTX = 1");
    Sql::exec("DELETE FROM SDept");
    FindDept();
    QCOMPARE(myTX, QString("False"));
    QVERIFY(myShopName.isEmpty() && !myJH1);
}

void TestDatabase::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // The first two rows are read as a damaged database, while an empty file is reported as not
    // being this program's database at all.
    QTest::newRow("corrupt") << QByteArray("SQLite format 3").append(4096, 'x') << QString("文件已损坏");
    QTest::newRow("text file") << QByteArray("hello, this is not a database at all").append(2000, 'y') << QString("文件已损坏");
    QTest::newRow("empty file") << QByteArray() << QString("不是禾岚进销存软件的数据库");
}

void TestDatabase::badFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Data");
    const QString file = dir.path() + "/Data/db.edb";
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    // openAppDatabase takes the program folder with a trailing slash and uses Data/db.edb inside
    // it. The refusal message must name that file with native separators, and no database may be
    // left open.
    const Database::Result r = Database::openAppDatabase(dir.path() + '/');
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(reason), qPrintable(r.message));
    QVERIFY(r.message.contains(QDir::toNativeSeparators(file)));
    QVERIFY(!Database::isOpen());
    QFile back(file);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), content);   // left as it was
}

void TestDatabase::missingFolderNotCreated()
{
    QTemporaryDir dir;
    const Database::Result r = Database::openAppDatabase(dir.path() + '/');
    QVERIFY(!r.ok);
    QVERIFY(r.message.contains("不存在"));
    // A folder without Data is refused with a "does not exist" reason, and the Data folder is not
    // created as a side effect.
    QVERIFY(!QDir(dir.path() + "/Data").exists());
}

void TestDatabase::existingFileNotAltered()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Data");
    {
        QVERIFY(Database::openAppDatabase(dir.path() + '/').ok);
        Sql::exec("INSERT INTO SWare (theName, Remark, theState) VALUES ('二号库', '', '启用')");
        Database::close();
    }
    // After the first opening has created the file, no db.edb.creating file is left beside it. The
    // second opening finds 2 warehouses (the seeded one plus 二号库) and still one user, so the seed
    // rows are not added a second time.
    QVERIFY(!QFile::exists(dir.path() + "/Data/db.edb.creating"));
    QVERIFY(Database::openAppDatabase(dir.path() + '/').ok);
    QCOMPARE(TestDb::count("SWare"), 2);
    QCOMPARE(TestDb::count("SUser"), 1);
    Database::close();
}

void TestDatabase::missingIndexesAddedAtOpening()
{
    // A file made before an index existed gets it when the program opens it, rows kept.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Data");
    // Index names are read from sqlite_master and sorted, so the lists taken before and after the
    // reopening can be compared directly.
    const auto indexes = [] { return TestDb::rows("SELECT name FROM sqlite_master WHERE type='index' ORDER BY name"); };
    QVERIFY(Database::openAppDatabase(dir.path() + '/').ok);
    const QStringList all = indexes();
    QVERIFY(all.contains("UXS_List_theNum_sums"));
    Sql::exec("DROP INDEX UXS_List_theNum_sums");
    Sql::exec("DROP INDEX UJH_List_theNum_sums");
    Sql::exec("INSERT INTO SWare (theName, Remark, theState) VALUES ('二号库', '', '启用')");
    Database::close();
    QVERIFY(Database::openAppDatabase(dir.path() + '/').ok);
    // Both dropped indexes are back after one reopening, and the inserted row is kept. A further
    // call to addMissingIndexes then returns 0.
    QCOMPARE(indexes(), all);
    QCOMPARE(TestDb::count("SWare"), 2);
    QCOMPARE(Database::addMissingIndexes(), 0);
    Database::close();
}

// A database of an earlier version gets every table added since, at one opening, with
// its rows kept; the books' generation starts from there.
void TestDatabase::olderVersionsUpgraded_data()
{
    QTest::addColumn<int>("version");
    // One row for each version from 2 up to, but not including, Schema::Version. Each row drops
    // the tables whose since is greater than that version, so the row for version 2 drops the most
    // tables.
    for (int version = 2; version < Schema::Version; ++version)
        QTest::addRow("%d", version) << version;
}

void TestDatabase::olderVersionsUpgraded()
{
    QFETCH(int, version);
    TestDb db;
    const auto tables = [] {
        QStringList t = QSqlDatabase::database().tables();
        for (QString &name : t)
            name = name.toLower();
        t.sort();
        return t;
    };
    const QStringList all = tables();
    QStringList missing;
    // prepend reverses the order from Schema::tables(), so the later tables are dropped first.
    for (const Schema::TableDef &t : Schema::tables())
        if (t.since > version)
            missing.prepend(t.name);
    QVERIFY(!missing.isEmpty());
    for (const QString &table : missing)
        Sql::exec(QStringLiteral("DROP TABLE %1").arg(table));
    if (!TestDb::onServer())
        Sql::exec(QStringLiteral("PRAGMA user_version=%1").arg(version));
    Sql::exec("INSERT INTO SWare (theName, Remark, theState) VALUES ('二号库', '', '启用')");
    db.reopen();
    QCOMPARE(tables(), all);
    if (!TestDb::onServer())
        QCOMPARE(Sql::scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::Version);
    QCOMPARE(TestDb::count("SWare"), 2);
    // An upgraded database starts at generation 0 with its books not yet replaced. Calling
    // markBooksReplaced inside a committed guard then stores generation 1 in SBookGeneration.
    QCOMPARE(Database::knownGeneration(), 0);
    QVERIFY(!Database::booksReplaced());
    TransactionGuard guard;
    Database::markBooksReplaced();
    guard.commit();
    QCOMPARE(Sql::scalar(QStringLiteral("SELECT theGeneration FROM SBookGeneration")).toLongLong(), 1);
}

// A file (or server database) made before goods had several units gets the units table
// and the line columns when it is opened; its lines read as base-unit lines (theRate 0).
void TestDatabase::olderFileGetsUnitTablesAndColumns()
{
    TestDb db;
    Sql::exec("DROP TABLE SShopUnit");
    for (const char *table : {"UJH_List", "UXS_List"})
        for (const char *column : {"theUName", "theRate", "theUCount", "theUPrice"})
            Sql::exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column));
    // This line is written before the unit columns exist, so after the reopening its theRate must
    // read 0, which marks it as a base-unit line; rows are joined with '|'.
    Sql::exec("INSERT INTO UJH_List (theNum, SID, thePrice, theCount, theSum, Remark, theBH) "
              "VALUES ('CG-1', 1, 2, 24, 48, '', 1)");
    db.reopen();
    QSqlError error;
    const auto columns = Dialect::tableColumns(QSqlDatabase::database(), &error);
    QVERIFY(columns.contains("sshopunit"));
    QVERIFY(columns.value("ujh_list").contains("theucount"));
    QVERIFY(columns.value("uxs_list").contains("theuprice"));
    QCOMPARE(TestDb::rows("SELECT theCount, theRate FROM UJH_List"), QStringList{"24|0"});
    // The index check runs only on SQLite, because sqlite_master does not exist on a server; there
    // the units table must have two SShopUnit indexes.
    QVERIFY(TestDb::onServer()
            || TestDb::rows("SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'SShopUnit%'").size() == 2);
    db.reopen();   // a current file is left as it is
    QCOMPARE(TestDb::rows("SELECT theCount, theRate FROM UJH_List"), QStringList{"24|0"});
}

// A file made before members and price levels gets their tables and the level prices of
// the larger units (unset); a line held at the till before then reads as a base-unit line.
void TestDatabase::olderFileGetsMemberTablesAndColumns()
{
    TestDb db;
    for (const char *table : {"SMember", "SShopPrice"})
        Sql::exec(QStringLiteral("DROP TABLE %1").arg(table));
    for (const auto &[table, column] : {std::pair{"SShopUnit", "thePF"}, std::pair{"SShopUnit", "theHY"},
                                        std::pair{"URetailHoldLine", "theUName"}, std::pair{"URetailHoldLine", "theRate"}})
        Sql::exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column));
    Sql::exec("INSERT INTO URetailHoldLine (HID, theBH, SID, thePrice, theZK, theCount, theSum) VALUES (1, 1, 1, 2, 100, 3, 6)");
    // The carton row is written before thePF and theHY exist, with theJH NULL and a sale price of
    // 50, so the reopening must add the two level-price columns without filling them.
    Sql::exec("INSERT INTO SShopUnit (SID, theBH, theName, theRate, theCode, theJH, theXS) VALUES (1, 1, '箱', 24, '', NULL, 50)");
    db.reopen();
    // A carton of before has no level prices of its own (not 0): the base ones serve.
    QCOMPARE(TestDb::rows("SELECT theXS, coalesce(thePF, -1), coalesce(theHY, -1) FROM SShopUnit"), QStringList{"50|-1|-1"});
    QSqlError error;
    const auto columns = Dialect::tableColumns(QSqlDatabase::database(), &error);
    QCOMPARE(columns.value("smember").join(','), QStringLiteral("id,uid,thecard,thelevel,thezk"));
    QCOMPARE(columns.value("sshopprice").join(','), QStringLiteral("id,sid,thepf,thehy"));
    QVERIFY(columns.value("sshopunit").contains("thehy"));
    QCOMPARE(TestDb::rows("SELECT theCount, coalesce(theRate, 0) FROM URetailHoldLine"), QStringList{"3|0"});
}

void TestDatabase::networkFileSystems_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("network");
    // Matching ignores letter case ("NFS" counts as network) but needs the exact name: fuse.sshfs
    // is a network type while plain fuse is not. An empty type counts as local.
    for (const char *t : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "NFS", "fuse.sshfs", "9p"})
        QTest::newRow(t) << QByteArray(t) << true;
    for (const char *t : {"ext4", "xfs", "btrfs", "tmpfs", "overlay", "NTFS", "fuse", ""})
        QTest::newRow(*t ? t : "unknown") << QByteArray(t) << false;
}

void TestDatabase::networkFileSystems()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, network);
    QCOMPARE(Database::isNetworkFileSystem(type), network);
}

// On a network share the file is opened with the rollback journal, and keeps it; when
// another workstation holds it open with the write-ahead journal, the open is refused
// and the file left as it is.
void TestDatabase::networkShareUsesRollbackJournal()
{
    const auto journal = [] { return Sql::scalar("PRAGMA journal_mode").toString(); };
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Data");
    const QString file = dir.path() + "/Data/db.edb";
    QVERIFY(Database::openAppDatabase(dir.path() + '/').ok);
    // On a local disk a newly opened file uses the write-ahead journal.
    QCOMPARE(journal(), QStringLiteral("wal"));

    // Another program keeps the local file open with the write-ahead journal.
    {
        // A second connection named "other" opens the same file and runs a query, so it is
        // actively using the file in WAL mode while the program tries to reopen it.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(file);
        QVERIFY(other.open());
        QSqlQuery(other).exec("SELECT count(*) FROM SWare");
        // Pretending the folder is on nfs4 makes the program want the rollback journal. Because
        // "other" holds the file in WAL, the opening is refused with a 网络共享 reason and the other
        // connection still sees wal. The fake type is cleared at once so that later openings see
        // the real file system.
        Database::setFileSystemTypeForTests("nfs4");
        const Database::Result r = Database::openAppDatabase(dir.path() + '/');
        Database::setFileSystemTypeForTests({});
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains("网络共享"), qPrintable(r.message));
        QVERIFY(!Database::isOpen());
        QSqlQuery mode(other);
        QVERIFY(mode.exec("PRAGMA journal_mode") && mode.next());
        QCOMPARE(mode.value(0).toString(), QStringLiteral("wal"));
        // The query is released and the connection closed inside the block, and removeDatabase
        // runs only after the block ends. Qt's removeDatabase warns and leaves the connection in
        // use if a query or a QSqlDatabase copy of it still exists.
        mode = QSqlQuery();
        other.close();
    }
    QSqlDatabase::removeDatabase("other");

    Database::setFileSystemTypeForTests("cifs");
    const Database::Result r = Database::openAppDatabase(dir.path() + '/');
    Database::setFileSystemTypeForTests({});
    QVERIFY2(r.ok, qPrintable(r.message));
    // Opened as if on a cifs share, the file is switched to the delete journal, and a write
    // afterwards leaves no -wal file beside it.
    QCOMPARE(journal(), QStringLiteral("delete"));
    Sql::exec("INSERT INTO SWare (theName, Remark, theState) VALUES ('二号库', '', '启用')");
    QVERIFY(!QFile::exists(file + "-wal"));
    Database::close();
    // Back on a local disk, the file keeps the rollback journal the share needs.
    QVERIFY(Database::openAppDatabase(dir.path() + '/').ok);
    QCOMPARE(journal(), QStringLiteral("delete"));
    QCOMPARE(TestDb::count("SWare"), 2);
    Database::close();
}

void TestDatabase::guardRollsBackUnlessCommitted()
{
    TestDb db;
    {
        // The inner guard's commit only returns to depth 1; nothing is saved until the outer
        // commit. The count of 3 is the seeded warehouse plus A and B.
        TransactionGuard outer;
        Sql::exec("INSERT INTO SWare (theName, Remark, theState) VALUES ('A', '', '启用')");
        {
            TransactionGuard inner;
            Sql::exec("INSERT INTO SWare (theName, Remark, theState) VALUES ('B', '', '启用')");
            inner.commit();
        }
        QCOMPARE(TransactionGuard::depth(), 1);
        outer.commit();
    }
    QCOMPARE(TestDb::count("SWare"), 3);
    try {
        TransactionGuard outer;
        Sql::exec("INSERT INTO SWare (theName, Remark, theState) VALUES ('C', '', '启用')");
        // The bad statement throws DbError before commit, and the outer guard, destroyed while the
        // exception unwinds, rolls back C.
        Sql::exec("INSERT INTO NoSuchTable VALUES (1)");
        outer.commit();
        QFAIL("no error raised");
    } catch (const DbError &) {
    }
    {
        TransactionGuard outer;
        Sql::exec("INSERT INTO SWare (theName, Remark, theState) VALUES ('D', '', '启用')");
        { TransactionGuard inner; }   // left without commit: the action must not be half-saved
        // An inner guard that ends without commit spoils the whole transaction, so the outer
        // commit throws and D is rolled back too. The count stays 3 and no guard is left active.
        QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
    }
    QCOMPARE(TestDb::count("SWare"), 3);
    QVERIFY(!TransactionGuard::active());
}

// Statements run again and again (kept prepared on the file) take each run's own values,
// a one-row read of the same text never disturbs a caller reading that statement's rows,
// and a database opened anew gets its own statements.
void TestDatabase::statementsRunAgainWithTheirOwnValues()
{
    const QString insert = QStringLiteral("INSERT INTO SWare (theName, Remark, theState) VALUES (?, ?, '启用')");
    const QString rename = QStringLiteral("UPDATE SWare SET Remark = ? WHERE theName LIKE ?");
    const QString names = QStringLiteral("SELECT theName FROM SWare WHERE Remark = ? ORDER BY ID");
    {
        TestDb db;
        for (const char *name : {"甲", "乙", "丙"})
            Sql::exec(insert, {QString::fromUtf8(name), QStringLiteral("新")});
        // The first update matches only 甲. The second, with '%', matches all 4 rows, including the
        // seeded 商品仓库 whose Remark was empty, and sets every Remark to 新.
        QCOMPARE(Sql::exec(rename, {QStringLiteral("改"), QStringLiteral("甲")}).numRowsAffected(), 1);
        QCOMPARE(Sql::exec(rename, {QStringLiteral("新"), QStringLiteral("%")}).numRowsAffected(), 4);
        QStringList read;
        QSqlQuery q = Sql::exec(names, {QStringLiteral("新")});
        while (q.next()) {
            read.append(q.value(0).toString());
            // Within the loop, a one-row read and an exists check with the same text as q must not
            // move q forward or reset it. The scalar always returns the first row, and q still
            // reads all four names in order.
            QCOMPARE(Sql::scalar(names, {QStringLiteral("新")}).toString(), QStringLiteral("商品仓库"));
            QVERIFY(!Sql::exists(names, {QStringLiteral("无")}));
        }
        QCOMPARE(read, (QStringList{QStringLiteral("商品仓库"), QStringLiteral("甲"), QStringLiteral("乙"),
                                    QStringLiteral("丙")}));
        db.reopen();
        Sql::exec(insert, {QStringLiteral("丁"), QStringLiteral("再")});
        QCOMPARE(TestDb::count("SWare", "Remark = ?", {QStringLiteral("再")}), 1);
    }
    // A new TestDb is a fresh database, so 戊 is the only row with Remark 新, while the seeded
    // warehouse has an empty Remark.
    TestDb other;
    Sql::exec(insert, {QStringLiteral("戊"), QStringLiteral("新")});
    QCOMPARE(TestDb::rows(names, {QStringLiteral("新")}), QStringList{QStringLiteral("戊")});
}

// The planner's statistics on the file: gathered for the tables the program's queries used
// when the file closes, and gathered anew for the tables a data reset empties.
void TestDatabase::statisticsKeptAsTheProgramRuns()
{
    if (TestDb::onServer())
        QSKIP("the server's autovacuum keeps its statistics");
    TestDb db;
    // Writes 200 goods whose theNum takes only 50 values, G0 to G49, so each number appears 4
    // times, G7 included.
    for (int i = 0; i < 200; ++i)
        Sql::exec(QStringLiteral("INSERT INTO SShop (theNum, theName, theDel) VALUES (?, ?, '否')"),
                  {QStringLiteral("G%1").arg(i % 50), QStringLiteral("商品%1").arg(i)});
    QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM SShop WHERE theNum = ?"), {QStringLiteral("G7")}).toInt(), 4);
    const QString shopRows = QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = 'SShop_theNum'");
    db.reopen();
    // The row of sqlite_stat1 for the SShop_theNum index starts with that index's row count, so
    // "200 " shows the statistics were gathered when the file closed before the reopening.
    QVERIFY2(Sql::scalar(shopRows).toString().startsWith(QStringLiteral("200 ")), qPrintable(Sql::scalar(shopRows).toString()));
    // Group BillGroups + 1 is the goods group, whose first table is SShop. After the reset empties
    // it, the statistics row must no longer begin with "200 ".
    DataReset::run({DataReset::BillGroups + 1});   // 商品信息
    QCOMPARE(DataReset::groups().at(DataReset::BillGroups + 1).tables.first(), QStringLiteral("SShop"));
    QVERIFY2(!Sql::scalar(shopRows).toString().startsWith(QStringLiteral("200 ")), "the emptied table keeps its statistics");
}

// A server database holding other tables is refused with the file's reason, and left as
// it is; an unreachable server is named with the server's own reason.
void TestDatabase::serverRefusesForeignOrUnreachable()
{
    if (!TestDb::onServer())
        QSKIP("needs a server (HL_TEST_PG)");
    ServerSettings s;
    {
        TestDb db;
        s = db.settings();
        // Dropping UXS_SK and adding an unrelated table makes the database look foreign. The
        // refusal must name the missing table and the server as s.describe() gives it.
        Sql::exec("DROP TABLE UXS_SK");
        Sql::exec("CREATE TABLE other_program (id integer)");
        Database::close();
        const Database::Result r = Database::openServer(s);
        QVERIFY(!r.ok);
        QVERIFY(!Database::isOpen());
        QCOMPARE(r.message, QStringLiteral("无法打开数据库：\n%1\n\n原因：这不是禾岚进销存软件的数据库（缺少表 UXS_SK）。")
                                .arg(s.describe()));
    }
    s.port = 1;   // nothing listens there
    const Database::Result r = Database::openServer(s);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains("无法连接数据库服务器"), qPrintable(r.message));
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
