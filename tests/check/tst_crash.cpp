// A bill is saved whole or not at all, whatever moment the program dies at. A helper
// process saves, settles and deletes random bills through the services; it is killed
// (SIGKILL) at random moments, and after every kill the database is opened again: every
// rule of the consistency check holds and every action the helper reported as committed
// is there. The power cut: the files (database and its write-ahead journal) are copied
// while the helper is frozen in the middle of its work, and the copy opens consistent.
#include "check/consistency_check.h"
#include "random_bills.h"
#include "storage/database.h"
#include "storage/sql.h"
#include "support/test_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <csignal>

namespace {

const quint32 kSeed = 20241;

struct Tables
{
    QString header;
    QString settlement;   // empty: the bill has none
};

Tables tablesOf(const QString &num)
{
    static const QHash<QString, Tables> t = {
        {"CG", {"UJH", "UJH_FK"}}, {"CT", {"UCG_O", "UCG_O_SK"}}, {"XS", {"UXS", "UXS_SK"}},
        {"XT", {"UXS_O", "UXS_O_FK"}}, {"DB", {"UDB", {}}}, {"BS", {"UBS", {}}},
        {"BY", {"UBY", {}}}, {"CZ", {"UCZ", {}}}, {"FK", {"UFK", {}}}, {"SK", {"USK", {}}}};
    return t.value(num.left(2));
}

// The complete lines of the report; a line cut short by the kill was not yet reported.
QStringList reported(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.truncate(text.lastIndexOf(QLatin1Char('\n')) + 1);
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every reported action is in the books: a saved bill's header, a deleted bill's flag,
// a settled bill's settlement row.
QString missing(const QStringList &actions)
{
    for (const QString &line : actions) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 2)
            return QStringLiteral("bad report line: ") + line;
        const QString &action = parts.at(0);
        const QString &num = parts.at(1);
        const Tables t = tablesOf(num);
        if (t.header.isEmpty())
            return QStringLiteral("unknown number: ") + line;
        if (TestDb::count(t.header, QStringLiteral("theNum=?"), {num}) != 1)
            return QStringLiteral("bill missing: ") + line;
        if (action == QLatin1String("delete") && TestDb::count(t.header, QStringLiteral("theNum=? and theDel='是'"), {num}) != 1)
            return QStringLiteral("deletion missing: ") + line;
        if (action == QLatin1String("settle") && TestDb::count(t.settlement, QStringLiteral("theNum=?"), {num}) == 0)
            return QStringLiteral("settlement missing: ") + line;
    }
    return {};
}

} // namespace

class TstCrash : public QObject
{
    Q_OBJECT

    TestDb *m_db = nullptr;
    QString m_file;     // the database file; empty on the server
    QString m_target;   // what the helper opens: the file or the server database
    QRandomGenerator m_rnd{kSeed};
    int m_startup = 0;  // ms from starting the helper to its first committed action

    QString helper() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/random_bills"); }

    // Opens `target` (a file, or the server database's connection string), runs the check
    // and the report's actions against it, closes it again.
    void verify(const QString &target, const QStringList &actions, const QString &what)
    {
        const Database::Result r = m_file.isEmpty() ? Database::openServer(ServerSettings::fromConninfo(target))
                                                    : Database::open(target, false);
        QVERIFY2(r.ok, qPrintable(what + QLatin1Char('\n') + r.message));
        const QList<CheckRule> rules = ConsistencyCheck::run();
        const QString gone = missing(actions);
        Database::close();
        QVERIFY2(ConsistencyCheck::allHold(rules), qPrintable(what + QLatin1Char('\n') + ConsistencyCheck::report(rules)));
        QVERIFY2(gone.isEmpty(), qPrintable(what + QStringLiteral(": ") + gone));
    }

    void startHelper(QProcess *p, int run, const QString &report)
    {
        p->setProgram(helper());
        p->setArguments({m_target, QString::number(kSeed + run), report});
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start();
        QVERIFY(p->waitForStarted());
    }

    static void signal(QProcess *p, int sig) { ::kill(pid_t(p->processId()), sig); }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(helper()));
        m_db = new TestDb;
        if (TestDb::onServer())
            m_target = m_db->settings().conninfo();
        else
            m_target = m_file = m_db->dbFile();
        RandomBills::prepare(kSeed);
        Database::close();
        // Opening a server database takes longer than opening the file: the kills are
        // spread over the helper's start and its first quarter second of work alike.
        QProcess p;
        QElapsedTimer started;
        started.start();
        startHelper(&p, -1, m_db->appPath() + QStringLiteral("report_start.txt"));
        while (reported(m_db->appPath() + QStringLiteral("report_start.txt")).isEmpty() && started.elapsed() < 20000)
            QThread::msleep(5);
        m_startup = int(started.elapsed());
        signal(&p, SIGKILL);
        QVERIFY(p.waitForFinished());
    }

    void cleanupTestCase() { delete m_db; }

    void killedAtRandom()
    {
        const QString report = m_db->appPath() + QStringLiteral("report.txt");
        const int kills = 60;
        for (int run = 0; run < kills; ++run) {
            QProcess p;
            startHelper(&p, run, report);
            // From before the database is opened to well into the work.
            QThread::msleep(10 + m_rnd.bounded(m_startup + 250));
            signal(&p, SIGKILL);
            QVERIFY(p.waitForFinished());
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
            verify(m_target, reported(report), QStringLiteral("after kill %1").arg(run + 1));
        }
        // The kills met the helper at work: actions were committed between them (on a
        // loaded machine the helper's start takes much of each run, so not many per run).
        const QStringList all = reported(report);
        QVERIFY2(all.size() > kills, qPrintable(QString::number(all.size())));
        for (const char *action : {"save\t", "settle\t", "delete\t"})
            QVERIFY(!all.filter(QString::fromLatin1(action)).isEmpty());
    }

    // The files as a power cut leaves them: copied while the helper is stopped between
    // any two of its instructions, the journal with the database.
    void powerCut()
    {
        if (TestDb::onServer())
            QSKIP("copies the database file and its journal: the server keeps no file of ours");
        const QString report = m_db->appPath() + QStringLiteral("report_cut.txt");
        QProcess p;
        startHelper(&p, 1000, report);
        for (int cut = 0; cut < 8; ++cut) {
            QThread::msleep(40 + m_rnd.bounded(120));
            signal(&p, SIGSTOP);
            const QStringList actions = reported(report);
            const QString dir = m_db->appPath() + QStringLiteral("cut%1/").arg(cut);
            QDir().mkpath(dir);
            QVERIFY(QFile::copy(m_file, dir + QStringLiteral("db.edb")));
            if (QFile::exists(m_file + QStringLiteral("-wal")))
                QVERIFY(QFile::copy(m_file + QStringLiteral("-wal"), dir + QStringLiteral("db.edb-wal")));
            signal(&p, SIGCONT);
            verify(dir + QStringLiteral("db.edb"), actions, QStringLiteral("power cut %1").arg(cut + 1));
        }
        signal(&p, SIGKILL);
        QVERIFY(p.waitForFinished());
        QVERIFY(!reported(report).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstCrash)
#include "tst_crash.moc"
