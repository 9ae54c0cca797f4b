// Several workstations saving at the same moment: five processes each save 400 random bills
// of every kind (with settlements and deletions between them) into one database at once.
// No two bills may get the same number, every saved bill must be there, and the stock and
// balances must still equal their ledgers (an update lost between two saves would not).
#include "check/consistency_check.h"
#include "random_bills.h"
#include "storage/database.h"
#include "support/test_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
int bills()
{
    int n = 0;
    for (const char *t : {"UJH", "UCG_O", "UXS", "UXS_O", "UDB", "UBS", "UBY", "UCZ", "UFK", "USK"})
        n += TestDb::count(QString::fromLatin1(t));
    return n;
}
} // namespace

class TstConcurrentSaves : public QObject
{
    Q_OBJECT
private slots:
    void fiveWorkstationsAtOnce();
};

void TstConcurrentSaves::fiveWorkstationsAtOnce()
{
    constexpr int Workstations = 5;
    constexpr int SavesEach = 400;
    TestDb db;
    const RandomBills::Shop shop = RandomBills::prepare(18);
    const QString target = TestDb::onServer() ? db.settings().conninfo() : db.dbFile();
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/random_bills");
    QTemporaryDir reports;
    const int before = bills();   // the opening stock bills

    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < Workstations; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(program, {target, QString::number(100 + i), reports.filePath(QString::number(i)),
                           QStringLiteral("saves=%1").arg(SavesEach)});
        QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
        runs.push_back(std::move(p));
    }
    for (auto &p : runs) {
        QVERIFY(p->waitForFinished(-1));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 p->readAllStandardError().constData());
    }

    QStringList saved;
    for (int i = 0; i < Workstations; ++i) {
        QFile f(reports.filePath(QString::number(i)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        int saves = 0;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("save\t")) {
                saved.append(QString::fromUtf8(line.mid(5)));
                ++saves;
            }
        }
        QCOMPARE(saves, SavesEach);
    }
    // A pre-stored bill saved again keeps its number; every other save draws a new one.
    // Each number reported is one bill in the books (deleted bills stay, marked), and the
    // check below finds no number twice in a table.
    const QSet<QString> distinct(saved.cbegin(), saved.cend());
    QCOMPARE(bills() - before, distinct.size());

    const QList<CheckRule> rules = ConsistencyCheck::run();
    QVERIFY2(ConsistencyCheck::allHold(rules), qPrintable(ConsistencyCheck::report(rules)));
}

QTEST_GUILESS_MAIN(TstConcurrentSaves)
#include "tst_concurrent_saves.moc"
