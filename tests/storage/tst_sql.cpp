// The statement runner: values reach the database unchanged whatever they hold, and on the
// server each statement is prepared once per connection and stays usable through what can
// happen to a kept statement (a rolled-back transaction, a table changed under it, more
// distinct statements than the cache keeps, a result still being read), planned for its
// values outside a save; a save's writes go out several at a time; lists read in batches
// keep their rows whatever runs between the batches, and the rest of a list read at once
// (planned anew on the server) follows the rows already read without a gap or a row twice,
// whatever the ties of its order.
#include "storage/db_error.h"
#include "storage/list_cursor.h"
#include "storage/server_pipeline.h"
#include "storage/server_statements.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

class TestSql : public QObject
{
    Q_OBJECT
private slots:
    void placeholdersNumbered_data();
    void placeholdersNumbered();
    void valuesArriveUnchanged_data();
    void valuesArriveUnchanged();
    void keptStatements();
    void writesSentTogether();
    void listsStream();
    void listRestAtOnce_data();
    void listRestAtOnce();
};

void TestSql::placeholdersNumbered_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("numbered");
    QTest::newRow("plain") << "SELECT a FROM t WHERE b = ? AND c = ?" << "SELECT a FROM t WHERE b = $1 AND c = $2";
    QTest::newRow("quoted text") << "SELECT '?', ? FROM t WHERE x = 'it''s?'" << "SELECT '?', $1 FROM t WHERE x = 'it''s?'";
    QTest::newRow("quoted name") << "SELECT \"a?\" FROM t WHERE b = ?" << "SELECT \"a?\" FROM t WHERE b = $1";
    QTest::newRow("comments") << "SELECT ? -- why?\n, ? /* ? */" << "SELECT $1 -- why?\n, $2 /* ? */";
    QTest::newRow("unclosed quote") << "SELECT ?, 'a?" << "SELECT $1, 'a?";
}

void TestSql::placeholdersNumbered()
{
    QFETCH(QString, statement);
    QFETCH(QString, numbered);
    QCOMPARE(ServerStatements::numbered(statement), numbered);
}

void TestSql::valuesArriveUnchanged_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");   // as text; "<null>" for NULL
    QTest::newRow("text with quotes") << QVariant(QStringLiteral("O'Brien \"x\" ?")) << "O'Brien \"x\" ?";
    QTest::newRow("backslash") << QVariant(QStringLiteral("a\\b\\'")) << "a\\b\\'";
    QTest::newRow("chinese") << QVariant(QStringLiteral("商品仓库")) << "商品仓库";
    QTest::newRow("empty text") << QVariant(QStringLiteral("")) << "";
    QTest::newRow("null text") << QVariant(QString()) << "<null>";
    QTest::newRow("invalid") << QVariant() << "<null>";
    QTest::newRow("integer") << QVariant(qint64(9007199254740993)) << "9007199254740993";
    QTest::newRow("real") << QVariant(1234.5678) << "1234.5678";
    QTest::newRow("negative") << QVariant(-0.25) << "-0.25";
}

// Every value, stored and read back through the same kept statements on either engine.
void TestSql::valuesArriveUnchanged()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    TestDb db;
    Sql::exec(QStringLiteral("CREATE TABLE vals (ID integer, t text, n numeric(30,4), i bigint)"));
    const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong;
    const QString column = !number ? QStringLiteral("t")
                                   : value.typeId() == QMetaType::Double ? QStringLiteral("n") : QStringLiteral("i");
    for (int round = 0; round < 2; ++round) {   // the second runs the kept statements again
        Sql::exec(QStringLiteral("DELETE FROM vals WHERE ID = ?"), {1});
        Sql::exec(QStringLiteral("INSERT INTO vals (ID, %1) VALUES (?, ?)").arg(column), {1, value});
        const QVariant back = Sql::scalar(QStringLiteral("SELECT %1 FROM vals WHERE ID = ?").arg(column), {1});
        const QString text = back.isNull()                           ? QStringLiteral("<null>")
                             : value.typeId() == QMetaType::Double ? QString::number(back.toDouble(), 'g', 17)
                                                                   : back.toString();
        QCOMPARE(text, expected);
        // Found again by the value itself ('?' and quotes inside it stay values).
        if (!back.isNull())
            QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM vals WHERE %1 = ?").arg(column), {value}).toInt(), 1);
    }
}

void TestSql::keptStatements()
{
    if (!TestDb::onServer())
        QSKIP("the statement cache is the server's (HL_TEST_PG)");
    TestDb db;
    const auto prepared = [] {
        return Sql::scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'hl\\_%'")).toInt();
    };
    Sql::exec(QStringLiteral("CREATE TABLE kept (ID integer, t text)"));
    const int before = prepared();
    for (int i = 0; i < 5; ++i)
        Sql::exec(QStringLiteral("INSERT INTO kept (ID, t) VALUES (?, ?)"), {i, QStringLiteral("r%1").arg(i)});
    QCOMPARE(prepared(), before + 1);   // the insert, once

    // A result still being read keeps its rows while the same statement runs again.
    const QString byId = QStringLiteral("SELECT t FROM kept WHERE ID >= ? ORDER BY ID");
    QSqlQuery outer = Sql::exec(byId, {0});
    QStringList seen;
    while (outer.next()) {
        seen << outer.value(0).toString();
        QCOMPARE(Sql::scalar(byId, {4}).toString(), QStringLiteral("r4"));
    }
    QCOMPARE(seen, QStringList({"r0", "r1", "r2", "r3", "r4"}));

    // Made inside a transaction that is rolled back: still there afterwards.
    {
        TransactionGuard guard;
        Sql::exec(QStringLiteral("UPDATE kept SET t = ? WHERE ID = ?"), {QStringLiteral("x"), 1});
    }
    Sql::exec(QStringLiteral("UPDATE kept SET t = ? WHERE ID = ?"), {QStringLiteral("y"), 1});
    QCOMPARE(Sql::scalar(byId, {1}).toString(), QStringLiteral("y"));

    // The table changes under a kept "select *": prepared again, with the new column.
    const QString all = QStringLiteral("SELECT * FROM kept WHERE ID = ?");
    QCOMPARE(Sql::exec(all, {2}).record().count(), 2);
    Sql::exec(QStringLiteral("ALTER TABLE kept ADD COLUMN extra integer DEFAULT 7"));
    QSqlQuery again = Sql::exec(all, {2});
    QVERIFY(again.next());
    QCOMPARE(again.record().count(), 3);
    QCOMPARE(again.value(2).toInt(), 7);

    // More distinct statements than the cache keeps: the oldest go, all keep working.
    for (int i = 0; i < ServerStatements::Capacity + 50; ++i)
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT ? + %1").arg(i), {1}).toInt(), i + 1);
    QVERIFY(prepared() <= ServerStatements::Capacity);
    QCOMPARE(Sql::scalar(byId, {3}).toString(), QStringLiteral("r3"));

    // A save may keep plans for its own length; outside it, each run is planned for its
    // values again (a report's date range of a day or of five years).
    const auto planMode = [] {
        return Sql::scalar(QStringLiteral("SELECT current_setting(?)"), {QStringLiteral("plan_cache_mode")}).toString();
    };
    QCOMPARE(planMode(), QStringLiteral("force_custom_plan"));
    for (bool committed : {true, false}) {
        TransactionGuard guard;
        QCOMPARE(planMode(), QStringLiteral("auto"));
        if (committed)
            guard.commit();
    }
    QCOMPARE(planMode(), QStringLiteral("force_custom_plan"));

    // Reopening the database starts a new session without the old statements.
    db.reopen();
    QCOMPARE(Sql::scalar(byId, {4}).toString(), QStringLiteral("r4"));
}

// Writes whose answers nobody reads go out together inside a transaction on the server: a
// read and the commit see every one of them, and a failure among them fails the action
// with the text and kind it has when the statement runs alone, with nothing written.
void TestSql::writesSentTogether()
{
    TestDb db;
    Sql::exec(QStringLiteral("CREATE TABLE piped (ID integer PRIMARY KEY, t text NOT NULL, n numeric(19,4),"
                             " r double precision, b boolean, big bigint DEFAULT 9007199254740993)"));
    const QString insert = QStringLiteral("INSERT INTO piped (ID, t) VALUES (?, ?)");
    const auto count = [] { return Sql::scalar(QStringLiteral("SELECT count(*) FROM piped WHERE ID > ?"), {0}).toInt(); };
    // Each failure as a statement run alone reports it, outside any transaction.
    Sql::exec(insert, {1, QStringLiteral("one")});
    const auto aloneFailure = [](const QString &statement, const QVariantList &values) {
        try {
            Sql::exec(statement, values);
        } catch (const DbError &e) {
            return e;
        }
        return DbError(QStringLiteral("no failure"));
    };
    const DbError duplicate = aloneFailure(insert, {1, QStringLiteral("again")});
    const DbError nullText = aloneFailure(QStringLiteral("UPDATE piped SET t = ? WHERE ID = ?"), {QVariant(), 1});
    const QString badColumn = QStringLiteral("UPDATE piped SET nothing = ? WHERE ID = ?");
    const DbError unknown = aloneFailure(badColumn, {QStringLiteral("x"), 1});
    QCOMPARE(duplicate.kind(), DbError::Kind::Unique);

    {
        TransactionGuard guard;
        for (int i = 2; i <= 200; ++i)
            Sql::write(insert, {i, QStringLiteral("'?%1").arg(i)});
        QCOMPARE(ServerPipeline::pending(), TestDb::onServer());
        // A short read in the middle comes back in the same round trip, its values as the
        // driver hands them over.
        Sql::write(QStringLiteral("UPDATE piped SET n = ?, r = ?, b = ? WHERE ID = ?"), {12.3456, -0.1, true, 2});
        const QString read = QStringLiteral("SELECT ID, t, n, r, b, big FROM piped WHERE ID IN (?, ?) ORDER BY ID");
        const QList<QVariantList> rows = Sql::rows(read, {2, 3});
        QCOMPARE(ServerPipeline::pending(), false);
        QSqlQuery q = Sql::exec(read, {2, 3});
        QCOMPARE(rows.size(), 2);
        for (const QVariantList &row : rows) {
            QVERIFY(q.next());
            for (int i = 0; i < row.size(); ++i) {
                QCOMPARE(row.at(i).typeId(), q.value(i).typeId());
                QCOMPARE(row.at(i), q.value(i));
            }
        }
        QCOMPARE(rows.first().at(2).toDouble(), 12.3456);
        QCOMPARE(count(), 200);   // a read comes after the writes before it
        for (int i = 2; i <= 200; ++i)
            Sql::write(QStringLiteral("UPDATE piped SET t = ? WHERE ID = ?"), {QStringLiteral("u%1").arg(i), i});
        guard.commit();
    }
    QCOMPARE(Sql::scalar(QStringLiteral("SELECT t FROM piped WHERE ID = ?"), {200}).toString(), QStringLiteral("u200"));

    // A failing write among others, found by the next read or by the commit; statements
    // after it do not run, and neither do those before it stay.
    struct Case { const char *name; QString statement; QVariantList values; DbError alone; bool readAfter; };
    const QList<Case> cases = {
        {"duplicate, found by the commit", insert, {1, QStringLiteral("again")}, duplicate, false},
        {"duplicate, found by a read", insert, {1, QStringLiteral("again")}, duplicate, true},
        {"null, found by the commit", QStringLiteral("UPDATE piped SET t = ? WHERE ID = ?"), {QVariant(), 1}, nullText, false},
        {"unknown column, never prepared", badColumn, {QStringLiteral("x"), 1}, unknown, false},
        {"unknown column again", badColumn, {QStringLiteral("x"), 1}, unknown, true},
    };
    for (const Case &c : cases) {
        bool failed = false;
        try {
            TransactionGuard guard;
            Sql::write(insert, {1000, QStringLiteral("before")});
            Sql::write(c.statement, c.values);
            Sql::write(insert, {1001, QStringLiteral("after")});
            if (c.readAfter)
                count();
            guard.commit();
        } catch (const DbError &e) {
            failed = true;
            QVERIFY2(e.text() == c.alone.text(), c.name);
            QVERIFY2(e.kind() == c.alone.kind(), c.name);
        }
        QVERIFY2(failed, c.name);
        QCOMPARE(count(), 200);
        QVERIFY(!Sql::exists(QStringLiteral("SELECT ID FROM piped WHERE ID >= ?"), {1000}));
    }

    // Outside a transaction a write runs at once and fails at once.
    QVERIFY_THROWS_EXCEPTION(DbError, Sql::write(insert, {1, QStringLiteral("again")}));
    Sql::write(insert, {201, QStringLiteral("alone")});
    QCOMPARE(count(), 201);
}

// A list read in batches, with other statements run between them (the detail grids, a
// save) and a pause that lets its transaction go: every row comes once, in order.
void TestSql::listsStream()
{
    TestDb db;
    Sql::exec(QStringLiteral("CREATE TABLE many (ID integer, t text)"));
    {
        TransactionGuard guard;
        for (int i = 1; i <= 3000; ++i)
            Sql::exec(QStringLiteral("INSERT INTO many (ID, t) VALUES (?, ?)"), {i, QStringLiteral("'?%1").arg(i)});
        guard.commit();
    }
    ListCursor list(QStringLiteral("SELECT ID AS theID, t FROM many WHERE ID > ? AND t <> ? ORDER BY ID"),
                    {0, QStringLiteral("x")});
    QCOMPARE(list.fields(), QStringList({"theID", "t"}));
    QList<int> ids;
    int round = 0;
    while (!list.atEnd()) {
        const QList<QVariantList> rows = list.fetch(round % 2 ? 700 : 256);
        for (const QVariantList &r : rows)
            ids << r.at(0).toInt();
        QVERIFY(rows.size() <= (round % 2 ? 700 : 256));
        if (round == 1)
            ListCursor::suspendAll();   // as after a pause, or before a restore
        {
            TransactionGuard guard;      // a save between two batches
            Sql::exec(QStringLiteral("UPDATE many SET t = ? WHERE ID = ?"), {QStringLiteral("'?%1").arg(round), 1});
            guard.commit();
        }
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM many WHERE ID <= ?"), {10}).toInt(), 10);
        ++round;
    }
    QCOMPARE(ids.size(), 3000);
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(ids.at(i), i + 1);
    QVERIFY(list.fetch(10).isEmpty());

    // A statement the database refuses is an error at once, as a plain query's.
    QVERIFY_THROWS_EXCEPTION(DbError, ListCursor(QStringLiteral("SELECT nothing FROM many WHERE ID > ?"), {0}));
}

void TestSql::listRestAtOnce_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("first");   // rows read before the rest is asked for
    QTest::newRow("by key, a screen read") << "ID" << 256;
    QTest::newRow("by key, nothing read") << "ID" << 0;
    QTest::newRow("ties, a screen read") << "k" << 256;
    QTest::newRow("ties, several screens read") << "k, t" << 1300;
}

void TestSql::listRestAtOnce()
{
    QFETCH(QString, order);
    QFETCH(int, first);
    TestDb db;
    Sql::exec(QStringLiteral("CREATE TABLE many (ID integer, k integer, t text)"));
    Sql::exec(QStringLiteral("CREATE INDEX many_k ON many (k)"));
    {
        TransactionGuard guard;
        // Equal keys in blocks out of the order of ID, so that an index on k and a sort
        // may give them in different orders.
        for (int i = 1; i <= 5000; ++i)
            Sql::exec(QStringLiteral("INSERT INTO many (ID, k, t) VALUES (?, ?, ?)"), {i, (i * 7919) % 13, QStringLiteral("t")});
        guard.commit();
    }
    Sql::exec(QStringLiteral("ANALYZE many"));
    ListCursor list(QStringLiteral("SELECT ID, k FROM many WHERE ID > ? ORDER BY %1").arg(order), {0});
    QList<QVariantList> rows;
    while (rows.size() < first)
        rows += list.fetch(256);
    rows += list.fetchRest();
    QVERIFY(list.atEnd());
    QCOMPARE(rows.size(), 5000);
    QSet<int> seen;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        seen.insert(rows.at(i).at(0).toInt());
        if (i > 0 && order == QLatin1String("ID"))
            QCOMPARE(rows.at(i).at(0).toInt(), rows.at(i - 1).at(0).toInt() + 1);
        else if (i > 0)
            QVERIFY(rows.at(i).at(1).toInt() >= rows.at(i - 1).at(1).toInt());
    }
    QCOMPARE(seen.size(), 5000);
    QVERIFY(list.fetchRest().isEmpty());
}

QTEST_GUILESS_MAIN(TestSql)
#include "tst_sql.moc"
