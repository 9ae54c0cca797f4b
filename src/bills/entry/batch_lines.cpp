#include "bills/entry/batch_lines.h"
#include "bills/entry/entry_totals.h"
#include "posting/num_text.h"
#include "storage/globals.h"
#include "storage/sql.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>

#include <functional>

#include <algorithm>

namespace BatchLines {

namespace {

const QString kDate = QStringLiteral("yyyy-MM-dd");

QString goodsText(const EntryLine &l) { return QStringLiteral("商品 ") + l.code + QLatin1Char(' ') + l.name; }

QString batchText(const QString &number)
{
    return number.isEmpty() ? QStringLiteral("（无批号）") : number;
}

bool isDate(const QString &text)
{
    return text.isEmpty() || QDate::fromString(text, kDate).isValid();
}

QList<qint64> goodsOf(const EntryLines &lines)
{
    QList<qint64> ids;
    for (const EntryLine &l : lines)
        if (l.goodsId != 0 && !ids.contains(l.goodsId))
            ids.append(l.goodsId);
    return ids;
}

QString nonNull(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// The batches of the goods in the warehouse that hold stock, per goods, in the order goods
// are taken from them: earliest expiry first, those without a date after every dated one,
// then by number. One statement for a bill's goods, read from the index of the batches
// holding stock (UBatch_held): the rows of batches long sold out, most of the rows, are
// never visited.
QHash<qint64, QList<Batch>> heldBatches(const QString &ware, const QList<qint64> &ids)
{
    QHash<qint64, QList<Batch>> out;
    Sql::forKeys(QStringLiteral("SELECT SID, thePH, theMade, theExpire, theCount FROM UBatch"
                          " WHERE WName = ? AND SID IN (%1) AND theCount > 0"
                          " ORDER BY SID, CASE WHEN theExpire = '' THEN 1 ELSE 0 END, theExpire, thePH"),
           {ware}, ids, [&out](const QSqlQuery &q) {
               out[q.value(0).toLongLong()].append(
                   {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toDouble()});
           });
    return out;
}

// The row of the batch numbered `number` among `rows` (numbers compare as the columns do,
// without regard to case); nullptr when there is none.
const Batch *findBatch(const QList<Batch> &rows, const QString &number)
{
    for (const Batch &b : rows)
        if (b.number.compare(number, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

// The batches `rows` (in their order), the expired ones after the others, or before them
// when `expiredFirst`.
QList<Batch> inTakingOrder(const QList<Batch> &rows, bool expiredFirst)
{
    QList<Batch> fresh, old;
    for (const Batch &b : rows)
        (expired(b.expiry) ? old : fresh).append(b);
    return expiredFirst ? old + fresh : fresh + old;
}

// propose() over batches already in taking order.
QList<Batch> proposeFrom(const QList<Batch> &batches, double quantity, const QHash<QString, double> &taken)
{
    QList<Batch> out;
    double left = Sql::money(quantity);
    for (const Batch &b : batches) {
        if (left <= 0)
            break;
        const double free = Sql::money(b.quantity - taken.value(b.number));
        if (free <= 0)
            continue;
        Batch part = b;
        part.quantity = std::min(free, left);
        left = Sql::money(left - part.quantity);
        out.append(part);
    }
    if (left > 0) {
        if (!out.isEmpty())
            out.last().quantity = Sql::money(out.last().quantity + left);
        else if (!batches.isEmpty())
            out.append({batches.last().number, batches.last().made, batches.last().expiry, left});
        else
            out.append({QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), left});
    }
    return out;
}

} // namespace

QHash<qint64, int> keptByBatch(const QList<qint64> &ids)
{
    // One statement for a bill's goods.
    QHash<qint64, int> out;
    Sql::forKeys(QStringLiteral("SELECT ID, coalesce(theLife, 0) FROM SShop WHERE theBatch = 1 AND ID IN (%1)"), {}, ids,
           [&out](const QSqlQuery &q) { out.insert(q.value(0).toLongLong(), q.value(1).toInt()); });
    return out;
}

bool expired(const QString &expiry)
{
    return !expiry.isEmpty() && expiry < myWorkDate;
}

QList<Batch> available(const QString &ware, qint64 goodsId, bool expiredFirst)
{
    return inTakingOrder(heldBatches(ware, {goodsId}).value(goodsId), expiredFirst);
}

QList<Batch> propose(const QString &ware, qint64 goodsId, double quantity, const QHash<QString, double> &taken,
                     bool expiredFirst)
{
    return proposeFrom(available(ware, goodsId, expiredFirst), quantity, taken);
}

EntryLines prepareIn(const EntryLines &lines)
{
    const QHash<qint64, int> kept = keptByBatch(goodsOf(lines));
    EntryLines out = lines;
    for (EntryLine &l : out) {
        l.batched = kept.contains(l.goodsId);
        if (!l.batched) {
            l.batch.clear();
            l.made.clear();
            l.expiry.clear();
            continue;
        }
        l.batch = nonNull(l.batch.trimmed());
        l.made = nonNull(l.made.trimmed());
        l.expiry = nonNull(l.expiry.trimmed());
        const QDate made = QDate::fromString(l.made, kDate);
        const int life = kept.value(l.goodsId);
        if (l.expiry.isEmpty() && made.isValid() && life > 0)
            l.expiry = made.addDays(life).toString(kDate);
    }
    return out;
}

EntryLines prepareOut(const QString &ware, const EntryLines &lines, bool expiredFirst)
{
    const QHash<qint64, int> kept = keptByBatch(goodsOf(lines));
    // The batches of the bill's batch goods in the warehouse that hold stock, read at once;
    // each line carries the stock of its batch to the check that follows in the same save.
    const QHash<qint64, QList<Batch>> rows = heldBatches(ware, kept.keys());
    // What the lines before take of each batch, per goods, so that two lines of the same
    // goods are not both given the same stock.
    QHash<qint64, QHash<QString, double>> taken;
    for (const EntryLine &l : lines)
        if (kept.contains(l.goodsId) && (l.batched || !l.batch.isEmpty()))
            taken[l.goodsId][l.batch] += EntryTotals::baseQuantity(l);
    EntryLines out;
    for (EntryLine l : lines) {
        const bool named = l.batched || !l.batch.trimmed().isEmpty();
        l.batched = kept.contains(l.goodsId);
        if (!l.batched) {
            l.batch.clear();
            l.made.clear();
            l.expiry.clear();
            out.append(l);
            continue;
        }
        l.batch = nonNull(l.batch.trimmed());
        if (named) {
            // A batch named (a line already prepared names its batch, even the one
            // without a number): its dates are the batch's, read here when it holds no stock.
            const QList<Batch> mine = rows.value(l.goodsId);
            if (const Batch *b = findBatch(mine, l.batch)) {
                l.made = b->made;
                l.expiry = b->expiry;
                l.batchStock = b->quantity;
            } else {
                QSqlQuery q = Sql::exec(QStringLiteral("SELECT theMade, theExpire, theCount FROM UBatch WHERE WName = ? AND SID = ? AND thePH = ?"),
                                        {ware, l.goodsId, l.batch});
                const bool found = q.next();
                l.made = found ? q.value(0).toString() : QStringLiteral("");
                l.expiry = found ? q.value(1).toString() : QStringLiteral("");
                l.batchStock = found ? q.value(2).toDouble() : 0.0;
            }
            out.append(l);
            continue;
        }
        const double base = EntryTotals::baseQuantity(l);
        const double factor = EntryTotals::factor(l);
        const double amount = EntryTotals::number(l.amount);
        QHash<QString, double> &mine = taken[l.goodsId];
        const QList<Batch> held = rows.value(l.goodsId);
        const QList<Batch> parts = proposeFrom(inTakingOrder(held, expiredFirst), base, mine);
        double amountLeft = amount;
        for (int i = 0; i < parts.size(); ++i) {
            const Batch &p = parts.at(i);
            EntryLine part = l;
            part.batch = p.number;
            part.made = p.made;
            part.expiry = p.expiry;
            const Batch *b = findBatch(held, p.number);
            part.batchStock = b ? b->quantity : 0.0;
            mine[p.number] += p.quantity;
            if (parts.size() > 1) {
                part.quantity = numText(Sql::money(p.quantity / factor));
                const double share = i + 1 < parts.size() && base != 0 ? Sql::money(amount * p.quantity / base) : amountLeft;
                amountLeft = Sql::money(amountLeft - share);
                part.amount = numText(share);
            }
            out.append(part);
        }
    }
    return out;
}

EntryCheck checkOut(const QString &ware, const EntryLines &lines, bool expiredConfirmed, bool checkExpired,
                    const QString &field, int column)
{
    const bool mayModify = myM != QStringLiteral("否");
    QHash<QPair<qint64, QString>, double> left;   // batch stock not yet taken by earlier lines
    for (const EntryLine &l : lines) {
        if (!l.batched)
            continue;
        if (checkExpired && expired(l.expiry) && !(expiredConfirmed && mayModify)) {
            EntryCheck c = EntryCheck::fail(
                goodsText(l) + QStringLiteral(" 的批号 %1 已于 %2 过期").arg(batchText(l.batch), l.expiry)
                    + (mayModify ? QStringLiteral("！") : QStringLiteral("，不能出库！")),
                field, l.row, column);
            c.confirmable = mayModify;
            return c;
        }
        if (myFKC)
            continue;
        const QPair<qint64, QString> key{l.goodsId, l.batch};
        auto it = left.find(key);
        if (it == left.end()) {
            // The stock prepareOut read in this save, else the batch row's.
            const double stock = l.batchStock ? *l.batchStock
                                              : Sql::scalar(QStringLiteral("SELECT theCount FROM UBatch WHERE WName = ? AND SID = ? AND thePH = ?"),
                                                            {ware, l.goodsId, l.batch})
                                                    .toDouble();
            it = left.insert(key, stock);
        }
        *it = Sql::money(*it - EntryTotals::baseQuantity(l));
        if (*it < 0)
            return EntryCheck::fail(goodsText(l) + QStringLiteral(" 的批号 %1 库存不足，不能出库！").arg(batchText(l.batch)),
                                    field, l.row, column);
    }
    return EntryCheck::pass();
}

EntryCheck checkIn(const EntryLines &lines, const QString &field, int column)
{
    for (const EntryLine &l : lines) {
        if (!l.batched)
            continue;
        if (!isDate(l.made))
            return EntryCheck::fail(goodsText(l) + QStringLiteral(" 的生产日期 不是有效的日期（如 2024-03-05）！"), field, l.row, column);
        if (!isDate(l.expiry))
            return EntryCheck::fail(goodsText(l) + QStringLiteral(" 的有效期至 不是有效的日期（如 2024-03-05）！"), field, l.row, column);
        if (!l.made.isEmpty() && !l.expiry.isEmpty() && l.expiry < l.made)
            return EntryCheck::fail(goodsText(l) + QStringLiteral(" 的有效期至 不能早于生产日期！"), field, l.row, column);
    }
    return EntryCheck::pass();
}

StockBatch batchOf(const EntryLine &l)
{
    if (!l.batched)
        return {};
    return {nonNull(l.batch), nonNull(l.made), nonNull(l.expiry)};
}

QString columns() { return QStringLiteral(",thePH,theMade,theExpire"); }

QString marks() { return QStringLiteral(",?,?,?"); }

QVariantList values(const EntryLine &l)
{
    if (!l.batched)
        return {QStringLiteral(""), QStringLiteral(""), QStringLiteral("")};
    return {nonNull(l.batch), nonNull(l.made), nonNull(l.expiry)};
}

} // namespace BatchLines
