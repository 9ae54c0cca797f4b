#pragma once
// The daily, monthly and yearly reports: the totals of every kind of live bill per period,
// written to UBB (one row per period, empty periods included) and read back from it.
//
// The totals are computed set-based: one grouped query per bill table over the whole
// range, merged by period in memory, then the period rows written, all in one transaction.
#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QSqlQuery;

namespace PeriodReport {

enum Period { Day, Month, Year };

// The drop-down filters; an empty text is a box not ticked.
struct Filters
{
    QString ware;      // warehouse: not for payments and receipts
    QString handler;   // 经手人
    QString user;      // 录入人
    QString method;    // payment method: not for losses and surpluses
};

// One bill table and the UBB columns it feeds.
struct Source
{
    QString table;
    QString prefix;        // CG, CT, FK, XS, XT, SK, BS, BY
    QStringList sums;      // summed columns, into <prefix>1 …; the count of ID follows
    bool preStored;        // has theYC: pre-stored bills are left out
    bool ware;             // narrowed by the warehouse filter
    bool method;           // narrowed by the payment-method filter
};
const QList<Source> &sources();

// The live-bill condition of a source and its filters (with their bound values).
QString sourceCondition(const Source &s, const Filters &f, QVariantList &values);

QString periodKey(Period p, const QDate &date);
// The period keys from `from` to `to`, both included: every calendar day, month or year
// from the one `from` lies in to the one `to` lies in (2021-01-31 to 2021-12-31 gives the
// twelve months "2021-01" to "2021-12"). Empty when `from` is after `to`.
QStringList periodKeys(Period p, const QDate &from, const QDate &to);

// The range the window shows on open, for the working date.
QPair<QDate, QDate> defaultRange(Period p, const QDate &workDate);

// The totals of every period key, by UBB column name (periods without bills absent).
QHash<QString, QVariantMap> totals(Period p, const QStringList &keys, const Filters &f);

// "营业日期 选择错误，请重新选择！"
QString dateOrderMessage();

// Empties UBB and writes one row per period of the range, then runs `readBack` (the
// window loads its grid from UBB) in the same transaction. `progress(done, total)` is
// called as the rows are written. Throws DbError; nothing is kept then.
void run(Period p, const QDate &from, const QDate &to, const Filters &f,
         const std::function<void(int, int)> &progress, const std::function<void()> &readBack);

// The grid: every UBB row with its captions, newest period first.
QString gridStatement();

} // namespace PeriodReport
