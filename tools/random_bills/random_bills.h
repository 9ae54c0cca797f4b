#pragma once
// Random bills for the crash and concurrency tests: saves, settles and deletes bills of
// every kind through the program's own services, on the database open on the program's
// connection, seeded so that a run can be repeated.
//
// After each committed action a line "<action>\t<bill number>" ("save", "settle",
// "delete") is appended to the report file, if one is set, and flushed to the disk before
// the next action begins: whoever kills the process knows what was committed before.

#include "masterdata/goods_units.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

class RandomBills
{
public:
    // The registers the bills draw on, as prepare() made them.
    struct Shop
    {
        QStringList wares;
        QList<qint64> goods;
        QList<qint64> units;                  // each both supplier and customer
        // The goods sold in more units than their base one (base unit first); their
        // lines are keyed in any of them.
        QHash<qint64, GoodsUnitList> goodsUnits;
    };

    // Registers warehouses, goods (a third with a carton of 24 and a pack of 6, a third
    // with a bag of 2.5, each with its barcode) and trading units (with opening balances)
    // in a new database and brings opening stock in through surplus bills. Signs in
    // first (signIn).
    static Shop prepare(quint32 seed, int goods = 12, int units = 5);

    // Reads the shop's registers back from the database.
    static Shop load();

    // The session the bills are saved in: working date, user and shop settings, with
    // negative stock allowed so that no random outgoing bill is refused for want of stock.
    static void signIn(const QString &workDate = QStringLiteral("2024-03-05"));

    RandomBills(const Shop &shop, quint32 seed);

    // Appends every committed action to `path` from now on. False when it cannot be opened.
    bool setReport(const QString &path);

    struct Step
    {
        QString action;   // "save", "settle", "delete"; empty when nothing was done
        QString num;      // the bill acted on
    };
    // One random action, committed as one transaction. Throws DbError when a statement
    // fails (then nothing of the action is written).
    Step step();

    // The counts of committed actions so far.
    int saves() const { return m_saves; }
    int settles() const { return m_settles; }
    int deletes() const { return m_deletes; }

private:
    Step save();
    Step settle();
    Step remove();
    void record(const Step &s);
    QString money(double low, double high);
    QString qty();

    Shop m_shop;
    QRandomGenerator m_rnd;
    QFile m_report;
    int m_saves = 0, m_settles = 0, m_deletes = 0;
};
