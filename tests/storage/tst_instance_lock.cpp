// One running copy per database: the lock lies beside the database it guards, so copies
// on different data folders run side by side, a second copy on the same books is refused,
// and a lock left by a killed copy is taken over.
#include "storage/database.h"
#include "storage/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cstdio>

class TstInstanceLock : public QObject
{
    Q_OBJECT

    // Another running copy: this program started again holding the lock at `file`.
    static bool startHolder(QProcess &holder, const QString &file)
    {
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-lock"), file});
        return holder.waitForReadyRead(20000) && holder.readAll().startsWith("locked");
    }

private slots:
    void secondCopyOnSameFolderRefused_otherFolderRuns()
    {
        QTemporaryDir a, b;
        const QString lockA = InstanceLock::path(a.path(), {});
        QCOMPARE(lockA, QDir(a.path()).filePath(QStringLiteral("Data/qovra.lock")));
        QProcess holder;
        QVERIFY(startHolder(holder, lockA));
        InstanceLock same;
        QVERIFY(!same.tryLock(lockA));
        InstanceLock other;
        QVERIFY(other.tryLock(InstanceLock::path(b.path(), {})));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(20000));
        QVERIFY(same.tryLock(lockA));   // free again once that copy ended
    }

    void killedCopysLockTakenOver()
    {
        QTemporaryDir a;
        const QString lock = InstanceLock::path(a.path(), {});
        QProcess holder;
        QVERIFY(startHolder(holder, lock));
        ::kill(pid_t(holder.processId()), SIGKILL);
        QVERIFY(holder.waitForFinished(20000));
        QVERIFY(QFile::exists(lock));   // left behind by the killed copy
        InstanceLock next;
        QVERIFY(next.tryLock(lock));
    }

    void lockInTemporaryFolderBlocksNothing()
    {
        // Someone else's lock file of the old name in the shared temporary folder.
        QTemporaryDir tmp, data;
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        QProcess holder;
        QVERIFY(startHolder(holder, QDir::temp().filePath(QStringLiteral("qovra.lock"))));
        InstanceLock mine;
        const bool locked = mine.tryLock(InstanceLock::path(data.path(), {}));
        holder.closeWriteChannel();
        holder.waitForFinished(20000);
        qputenv("TMPDIR", oldTmp);
        QVERIFY(locked);
    }

    void serverLockPerServerAndDatabase()
    {
        QTemporaryDir runtime, data;
        const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        ServerSettings shop;
        shop.host = QStringLiteral("192.168.1.10");
        shop.database = QStringLiteral("helan_shop");
        ServerSettings other = shop;
        other.database = QStringLiteral("branch");
        const QString inRuntime = InstanceLock::path(data.path(), shop);
        const QString otherDb = InstanceLock::path(data.path(), other);
        qunsetenv("XDG_RUNTIME_DIR");
        const QString inData = InstanceLock::path(data.path(), shop);
        qputenv("XDG_RUNTIME_DIR", old);

        QCOMPARE(inRuntime, runtime.path() + QStringLiteral("/helan-jxc/qovra-192.168.1.10-5432-helan_shop.lock"));
        QVERIFY(otherDb != inRuntime);
        QCOMPARE(inData, data.path() + QStringLiteral("/Data/qovra-192.168.1.10-5432-helan_shop.lock"));
        InstanceLock first, second, third;
        QVERIFY(first.tryLock(inRuntime));   // makes the runtime subfolder
        QVERIFY(!second.tryLock(inRuntime));
        QVERIFY(third.tryLock(otherDb));
    }

    void networkShareLockPerComputer()
    {
        // Several computers may work on a data folder on a network share; each has its own lock.
        QTemporaryDir data;
        Database::setFileSystemTypeForTests("nfs4");
        const QString lock = InstanceLock::path(data.path(), {});
        Database::setFileSystemTypeForTests({});
        QVERIFY(lock.startsWith(data.path() + QStringLiteral("/Data/qovra-")));
        QVERIFY(lock.contains(QSysInfo::machineHostName().left(8)));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--hold-lock") {
        // The other copy: holds the lock until its input closes.
        InstanceLock lock;
        std::printf("%s\n", lock.tryLock(QString::fromLocal8Bit(argv[2])) ? "locked" : "refused");
        std::fflush(stdout);
        char buffer[16];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
        return 0;
    }
    TstInstanceLock test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_instance_lock.moc"
