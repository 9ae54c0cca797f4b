// A database server restarted, and connections cut, while two workstations save: each
// action caught by it fails with the disconnection message, the next reconnects by itself,
// and afterwards every bill reported saved is there exactly once, nothing else is, and the
// books hold every rule. Runs on a throw-away cluster of its own (restarting the suite's
// server would cut the other tests off), and only where the server tests run (HL_TEST_PG).
#include "check/consistency_check.h"
#include "random_bills.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/list_cursor.h"
#include "storage/sql.h"
#include "support/test_db.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

namespace {

const QStringList BillTables = {"UJH", "UCG_O", "UXS", "UXS_O", "UDB", "UBS", "UBY", "UCZ", "UFK", "USK"};

// A cluster of the test's own, made and removed by the suite's cluster script.
class Cluster
{
public:
    Cluster()
    {
        m_dir = QDir::tempPath() + QStringLiteral("/hl-restart-%1").arg(QCoreApplication::applicationPid());
        QProcess p;
        p.start(QStringLiteral("bash"), {script(), QStringLiteral("start"), m_dir});
        p.waitForFinished(120000);
        m_conninfo = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        m_error = QString::fromUtf8(p.readAllStandardError());
    }
    ~Cluster() { QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("stop"), m_dir}); }
    bool ok() const { return m_conninfo.startsWith(QLatin1String("host=")); }
    QString error() const { return m_error; }
    QString conninfo(const QString &database) const
    {
        return QString(m_conninfo).replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=") + database);
    }
    bool restart() const { return QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("restart"), m_dir}) == 0; }
    // Ends every session of the database but the caller's, as a dropped network does.
    static void cutConnections()
    {
        QSqlQuery(QSqlDatabase::database())
            .exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    }

private:
    static QString script() { return QFINDTESTDATA("../../tools/pg_test_cluster.sh"); }
    QString m_dir, m_conninfo, m_error;
};

int countOf(const QString &table, const QString &num)
{
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE theNum = ?").arg(table), {num}).toInt();
}

} // namespace

class TstServerRestart : public QObject
{
    Q_OBJECT
private slots:
    void savesThroughRestarts();
};

void TstServerRestart::savesThroughRestarts()
{
    if (!TestDb::onServer())
        QSKIP("needs the PostgreSQL server programs (runs with the server tests, HL_TEST_PG)");
    Cluster cluster;
    QVERIFY2(cluster.ok(), qPrintable(cluster.error()));
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        const ServerSettings s = ServerSettings::fromConninfo(cluster.conninfo(QStringLiteral("postgres")));
        admin.setHostName(s.host);
        admin.setPort(s.port);
        admin.setUserName(s.user);
        admin.setDatabaseName(s.database);
        QVERIFY(admin.open());
        QVERIFY(QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE shop TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'")));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    const QString target = cluster.conninfo(QStringLiteral("shop"));
    const Database::Result opened = Database::openServer(ServerSettings::fromConninfo(target));
    QVERIFY2(opened.ok, qPrintable(opened.message));
    RandomBills::prepare(31);
    int before = 0;
    for (const QString &t : BillTables)
        before += TestDb::count(t);

    constexpr int Workstations = 2;
    constexpr int SavesEach = 400;
    QTemporaryDir reports;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/random_bills");
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < Workstations; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(program, {target, QString::number(200 + i), reports.filePath(QString::number(i)),
                           QStringLiteral("saves=%1").arg(SavesEach), QStringLiteral("--reconnect")});
        QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
        runs.push_back(std::move(p));
    }
    const auto running = [&runs] {
        for (auto &p : runs)
            if (p->state() != QProcess::NotRunning)
                return true;
        return false;
    };
    // Restarts and cuts while they save, once both have begun.
    QTRY_VERIFY_WITH_TIMEOUT(QFile(reports.filePath(QStringLiteral("0"))).size() > 0
                                 && QFile(reports.filePath(QStringLiteral("1"))).size() > 0,
                             120000);
    QRandomGenerator rnd(7);
    int interruptions = 0;
    while (running() && interruptions < 8) {
        QTest::qWait(200 + rnd.bounded(600));
        if (interruptions % 2 == 0) {
            QVERIFY(cluster.restart());
        } else {
            Sql::scalar(QStringLiteral("SELECT 1"));   // this workstation reconnects by itself
            Cluster::cutConnections();
        }
        ++interruptions;
    }
    QVERIFY2(interruptions >= 4, "the workstations finished before the server was interrupted four times");
    QStringList lost;
    for (auto &p : runs) {
        if (p->state() != QProcess::NotRunning)
            QVERIFY(p->waitForFinished(600000));
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, qPrintable(err.right(600)));
        // Besides the failed actions, Qt warns of its attempts to connect while the server is down.
        for (const QString &line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!line.startsWith(QLatin1String("lost\t")))
                continue;
            QVERIFY2(line.startsWith(QStringLiteral("lost\t数据库连接")), qPrintable(line));
            lost << line;
        }
    }
    qInfo("%d interruptions, %d actions failed with the disconnection message", interruptions, int(lost.size()));

    // Every bill reported saved is there once; there is no bill that was not reported.
    QSet<QString> saved;
    for (int i = 0; i < Workstations; ++i) {
        QFile f(reports.filePath(QString::number(i)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        int saves = 0;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("save\t")) {
                saved.insert(QString::fromUtf8(line.mid(5)));
                ++saves;
            }
        QCOMPARE(saves, SavesEach);
    }
    int after = 0;
    for (const QString &t : BillTables)
        after += TestDb::count(t);
    QCOMPARE(after - before, saved.size());
    for (const QString &num : saved) {
        int copies = 0;
        for (const QString &t : BillTables)
            copies += countOf(t, num);
        QVERIFY2(copies == 1, qPrintable(num));
    }
    const QList<CheckRule> rules = ConsistencyCheck::run();
    QVERIFY2(ConsistencyCheck::allHold(rules), qPrintable(ConsistencyCheck::report(rules)));

    // A list whose connection drops while it is read says so; the next one reads again.
    const QString numbers = QStringLiteral("SELECT g FROM generate_series(1, ?) g");
    auto list = std::make_unique<ListCursor>(numbers, QVariantList{100000});
    QCOMPARE(list->fetch(10).size(), 10);
    Cluster::cutConnections();
    try {
        while (!list->atEnd())
            list->fetch(1000);
        QFAIL("the list read on over a connection that was cut");
    } catch (const DbError &e) {
        QCOMPARE(int(e.kind()), int(DbError::Kind::Disconnected));
        QVERIFY(e.text().startsWith(QStringLiteral("数据库连接已断开")));
    }
    list = std::make_unique<ListCursor>(numbers, QVariantList{100000});
    QCOMPARE(list->fetch(100000).size(), 100000);
    QVERIFY(list->atEnd());
    list.reset();
    Database::close();
}

QTEST_GUILESS_MAIN(TstServerRestart)
#include "tst_server_restart.moc"
