/*
 * Keeps stock-takes in UPD (the header) and UPD_List (the lines). start snapshots book stock and
 * cost for the chosen goods, addGoods extends an open count, saveCounts and importCounts write
 * counted quantities, and finish or cancel closes the count. Every write runs under a
 * TransactionGuard inside retryOnce. Each change to an existing count first locks and rereads its
 * header through refuseUnlessOpen, so a count no longer in openState() is refused with a message.
 * start and addGoods keep a warehouse's goods off two open counts at once through
 * onOtherOpenCount. finish turns positive differences into a surplus bill and negative ones into a
 * loss bill through StockBillService, stores both numbers on the header and marks it done.
 */
#include "bills/stocktake/stock_take_service.h"
#include "bills/entry/stock_bill_service.h"
#include "masterdata/field_text.h"
#include "posting/num_text.h"
#include "posting/tfrm_dm.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <cmath>

double StockTakeLine::variance() const
{
    // Counted 7 against a book of 10 gives -3 after Sql::money; an uncounted line gives 0.
    return counted ? Sql::money(*counted - book) : 0;
}

double StockTakeLine::varianceAmount() const
{
    // A variance of -3 at a price of 2.5 gives -7.5.
    return Sql::money(variance() * price);
}

StockTakeVariance StockTakeVariance::of(const StockTakeLines &lines)
{
    StockTakeVariance v;
    v.lines = int(lines.size());
    for (const StockTakeLine &l : lines) {
        if (!l.isCounted()) {
            ++v.uncounted;
            continue;
        }
        const double q = l.variance();
        if (q > 0) {
            v.gainQuantity += q;
            v.gainAmount += l.varianceAmount();
        } else if (q < 0) {
            // Subtracting the negative variance keeps the loss figures positive: q = -3 adds 3 to
            // lossQuantity.
            v.lossQuantity -= q;
            v.lossAmount -= l.varianceAmount();
        }
    }
    // Rounding happens once, after all the lines are summed.
    v.gainQuantity = Sql::money(v.gainQuantity);
    v.gainAmount = Sql::money(v.gainAmount);
    v.lossQuantity = Sql::money(v.lossQuantity);
    v.lossAmount = Sql::money(v.lossAmount);
    return v;
}

namespace {

const QString kHeaderColumns = QStringLiteral(
    "theNum, theDate, WName, UName, IName, Remark, theState, theStart, theEnd, FName, theScope, theBY, theBS");

StockTakeHeader headerFrom(const QSqlQuery &q)
{
    StockTakeHeader h;
    // This order must match kHeaderColumns position by position; for example, theBY goes to
    // surplusNum and theBS to lossNum.
    QString *fields[] = {&h.num, &h.workDate, &h.ware, &h.handler, &h.enteredBy, &h.remark, &h.state,
                         &h.started, &h.ended, &h.endedBy, &h.scope, &h.surplusNum, &h.lossNum};
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = q.value(i).toString();
    return h;
}

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString goodsText(const QString &code, const QString &name)
{
    return QStringLiteral("商品 ") + code + QLatin1Char(' ') + name;
}

// The count's state, read inside the caller's write transaction; empty when it is open,
// else the refusal.
QString refuseUnlessOpen(const QString &num, StockTakeHeader *header = nullptr)
{
    // Touching the row takes the server's row lock, so a count is finished or cancelled by
    // one workstation at a time.
    Sql::exec(QStringLiteral("UPDATE UPD SET theState = theState WHERE theNum = ?"), {num});
    // The header is read after the lock is taken, so the state checked is the current one.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT %1 FROM UPD WHERE theNum = ?").arg(kHeaderColumns), {num});
    if (!q.next())
        return QStringLiteral("盘点单 %1 不存在！").arg(num);
    const StockTakeHeader h = headerFrom(q);
    if (header)
        *header = h;
    if (h.state == StockTakeService::openState())
        return {};
    return QStringLiteral("盘点单 %1 %2，不能修改！").arg(num, h.state);
}

// The first goods of `goodsFrom` (a subquery of SShop rows, with its values) that is on
// an open count of the warehouse other than `except`: the refusal naming that count.
QString onOtherOpenCount(const QString &ware, const QString &goodsFrom, const QVariantList &goodsValues,
                         const QString &except)
{
    QVariantList values = goodsValues;
    values << StockTakeService::openState() << ware << FieldText::text(except);   // never NULL: NULL <> x is no row
    // The goods subquery's placeholders come first in the SQL (inside the JOIN), so its values are
    // placed ahead of the state, warehouse and except values.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT h.theNum, s.theNum, s.theName FROM UPD_List l"
                                           " JOIN %1 s ON s.ID = l.SID"
                                           " JOIN UPD h ON h.theNum = l.theNum"
                                           " WHERE h.theState = ? AND h.WName = ? AND h.theNum <> ?"
                                           " ORDER BY s.theType, s.theNum")
                                .arg(goodsFrom) + Sql::limit1(),
                            values);
    // No row means no goods in the set is on another open count of this warehouse.
    if (!q.next())
        return {};
    return goodsText(q.value(1).toString(), q.value(2).toString())
        + QStringLiteral(" 已在盘点单 %1 中盘点，同一仓库的商品不能同时在两张盘点单中！").arg(q.value(0).toString());
}

void writeCounts(const QString &num, const StockTakeService::Counts &counts)
{
    for (const auto &[id, counted] : counts)
        Sql::exec(QStringLiteral("UPDATE UPD_List SET theCount = ? WHERE ID = ? AND theNum = ?"),
                  {counted ? QVariant(Sql::money(*counted)) : QVariant(QMetaType::fromType<double>()), id, num});
}

QString refuseNegative(const StockTakeService::Counts &counts)
{
    // Only a present, negative count is refused; none is allowed.
    for (const auto &c : counts)
        if (c.second && *c.second < 0)
            return QStringLiteral("实盘数量 不能小于 0，请重新录入！");
    return {};
}

// The lines of a stock bill made from the count's differences of one sign.
EntryLines billLines(const StockTakeLines &lines, int sign)
{
    EntryLines out;
    for (const StockTakeLine &l : lines) {
        // sign 1 keeps gains, and sign -1 turns losses positive: a variance of -3 becomes 3 on the
        // loss bill. Uncounted lines have variance 0 and are skipped.
        const double q = l.variance() * sign;
        if (q <= 0)
            continue;
        EntryLine e;
        // Bill rows are numbered from 1 in the order they are kept.
        e.row = int(out.size()) + 1;
        e.goodsId = l.goodsId;
        e.code = l.code;
        e.name = l.name;
        e.spec = l.spec;
        e.unit = l.unit;
        e.price = numText(l.price);
        e.quantity = numText(q);
        e.amount = numText(Sql::money(q * l.price));
        out.append(e);
    }
    return out;
}

const QString kActive = QStringLiteral("theState = '启用' AND theDel = '否'");

} // namespace

QString StockTakeService::openState() { return QStringLiteral("盘点中"); }
QString StockTakeService::doneState() { return QStringLiteral("已完成"); }
QString StockTakeService::cancelledState() { return QStringLiteral("已作废"); }
QString StockTakeService::surplusLedgerType() { return QStringLiteral("盘点报溢"); }
QString StockTakeService::lossLedgerType() { return QStringLiteral("盘点报损"); }

QString StockTakeService::start(const Start &s, QString *refusal)
{
    // The missing-field refusals come before any transaction is opened.
    if (s.ware.isEmpty()) {
        *refusal = QStringLiteral("请选择 仓库名称！");
        return {};
    }
    if (s.handler.isEmpty()) {
        *refusal = QStringLiteral("请选择 经手人！");
        return {};
    }
    // The chosen goods as a subquery of SShop, so its filter never meets the stock row's
    // columns.
    QString where = QStringLiteral(" WHERE ") + kActive;
    QVariantList values;
    // Each category gets one placeholder. Its value goes before s.goodsValues, following the order
    // of the placeholders in the WHERE clause.
    if (!s.categories.isEmpty()) {
        QStringList marks;
        for (const QString &c : s.categories) {
            marks.append(QStringLiteral("?"));
            values.append(c);
        }
        where += QStringLiteral(" AND (theType IN (%1))").arg(marks.join(QLatin1Char(',')));
    }
    where += s.goodsWhere;
    values += s.goodsValues;
    const QString goods = QStringLiteral("(SELECT * FROM SShop%1)").arg(where);

    return TransactionGuard::retryOnce([&]() -> QString {
        TransactionGuard guard;
        // A selection that matches no active goods is refused before a number is taken.
        if (!Sql::exists(QStringLiteral("SELECT 1 FROM %1 g").arg(goods), values)) {
            *refusal = QStringLiteral("没有符合条件的商品，请重新选择！");
            return {};
        }
        // An empty except is passed as text, so the check covers every open count of the
        // warehouse.
        const QString other = onOtherOpenCount(s.ware, goods, values, QString());
        if (!other.isEmpty()) {
            *refusal = other;
            return {};
        }
        // The bill number is taken inside the transaction, together with the rows that use it.
        const QString num = TfrmDM::NewDJNum(QStringLiteral("UPD"), QStringLiteral("PD"));
        Sql::exec(QStringLiteral("INSERT INTO UPD (theNum, theDate, WName, UName, IName, Remark, theState, theStart,"
                                 " theEnd, FName, theScope, theBY, theBS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', '', ?, '', '')"),
                  {num, myWorkDate, s.ware, s.handler, myUserName, FieldText::text(s.remark), openState(), now(),
                   FieldText::text(s.scope)});
        // Every line in one statement: the stock and cost as they are at this moment, not
        // counted yet (NULL: the column's default is 0).
        Sql::exec(QStringLiteral("INSERT INTO UPD_List (theNum, SID, theBook, theCount, thePrice, theBH)"
                                 " SELECT h.theNum, s.ID, coalesce(k.theCount, 0), CAST(NULL AS REAL), coalesce(k.theCB, s.theCB, 0),"
                                 " row_number() OVER (ORDER BY s.theType, s.theNum, s.ID)"
                                 " FROM %1 s CROSS JOIN UPD h LEFT JOIN UKC k ON k.SID = s.ID AND k.WName = h.WName"
                                 " WHERE h.theNum = ?")
                      .arg(goods),
                  values + QVariantList{num});
        // The header and its lines are committed together. The lines' theBH comes from row_number,
        // numbering them 1 to n in category, code and ID order, which readLines sorts by.
        guard.commit();
        return num;
    });
}

StockTakeHeader StockTakeService::header(const QString &num)
{
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT %1 FROM UPD WHERE theNum = ?").arg(kHeaderColumns), {num});
    // A missing count throws DbError rather than returning an empty header.
    if (!q.next())
        throw DbError(QStringLiteral("盘点单 %1 不存在！").arg(num));
    return headerFrom(q);
}

namespace {

// The lines of a count, or its one line of a goods item (goodsId > 0).
StockTakeLines readLines(const QString &num, qint64 goodsId)
{
    QVariantList values = {num};
    // A goodsId of 0 adds no filter and reads every line of the count.
    if (goodsId > 0)
        values.append(goodsId);
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT l.ID, l.SID, s.theNum, s.theName, s.theStand, s.theUnit, s.theType,"
                                           " l.theBook, l.theCount, l.thePrice, l.theBH"
                                           " FROM UPD_List l JOIN SShop s ON s.ID = l.SID"
                                           " WHERE l.theNum = ?%1 ORDER BY l.theBH")
                                .arg(goodsId > 0 ? QStringLiteral(" AND l.SID = ?") : QString()),
                            values);
    StockTakeLines out;
    while (q.next()) {
        StockTakeLine l;
        l.id = q.value(0).toLongLong();
        l.goodsId = q.value(1).toLongLong();
        l.code = q.value(2).toString();
        l.name = q.value(3).toString();
        l.spec = q.value(4).toString();
        l.unit = q.value(5).toString();
        l.category = q.value(6).toString();
        l.book = q.value(7).toDouble();
        // A NULL theCount leaves counted empty, so the line reads as not counted.
        if (!q.value(8).isNull())
            l.counted = q.value(8).toDouble();
        l.price = q.value(9).toDouble();
        l.bh = q.value(10).toInt();
        out.append(l);
    }
    return out;
}

} // namespace

StockTakeLines StockTakeService::lines(const QString &num)
{
    return readLines(num, 0);
}

QList<StockTakeHeader> StockTakeService::openCounts(const QStringList &wares)
{
    QString where = QStringLiteral("theState = ?");
    QVariantList values = {openState()};
    // An empty list returns the open counts of every warehouse.
    if (!wares.isEmpty()) {
        QStringList marks;
        for (const QString &w : wares) {
            marks.append(QStringLiteral("?"));
            values.append(w);
        }
        where += QStringLiteral(" AND WName IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    // Oldest first, by header ID.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT %1 FROM UPD WHERE %2 ORDER BY ID").arg(kHeaderColumns, where), values);
    QList<StockTakeHeader> out;
    while (q.next())
        out.append(headerFrom(q));
    return out;
}

StockTakeLine StockTakeService::addGoods(const QString &num, qint64 goodsId, QString *refusal)
{
    return TransactionGuard::retryOnce([&]() -> StockTakeLine {
        TransactionGuard guard;
        StockTakeHeader h;
        *refusal = refuseUnlessOpen(num, &h);
        if (!refusal->isEmpty())
            return {};
        const QString goods = QStringLiteral("(SELECT * FROM SShop WHERE ID = ?)");
        // A goods item already on this count is refused before the check against other counts.
        if (Sql::exists(QStringLiteral("SELECT 1 FROM UPD_List WHERE theNum = ? AND SID = ?"), {num, goodsId})) {
            *refusal = QStringLiteral("该商品已在本盘点单中！");
            return {};
        }
        *refusal = onOtherOpenCount(h.ware, goods, {goodsId}, num);
        if (!refusal->isEmpty())
            return {};
        // The new line takes the book stock and cost at this moment and theBH one past the highest
        // in use, so it sorts last; on a count with no lines it gets 1.
        Sql::exec(QStringLiteral("INSERT INTO UPD_List (theNum, SID, theBook, theCount, thePrice, theBH)"
                                 " SELECT h.theNum, s.ID, coalesce(k.theCount, 0), CAST(NULL AS REAL), coalesce(k.theCB, s.theCB, 0),"
                                 " (SELECT coalesce(max(l.theBH), 0) + 1 FROM UPD_List l WHERE l.theNum = h.theNum)"
                                 " FROM SShop s CROSS JOIN UPD h LEFT JOIN UKC k ON k.SID = s.ID AND k.WName = h.WName"
                                 " WHERE s.ID = ? AND h.theNum = ?"),
                  {goodsId, num});
        const StockTakeLines added = readLines(num, goodsId);
        // The insert adds no row when goodsId is not in SShop. The reread then comes back empty
        // and the method returns before guard.commit().
        if (added.isEmpty()) {
            *refusal = QStringLiteral("该商品不存在！");
            return {};
        }
        guard.commit();
        return added.value(0);
    });
}

bool StockTakeService::saveCounts(const QString &num, const Counts &counts, QString *refusal)
{
    *refusal = refuseNegative(counts);
    if (!refusal->isEmpty())
        return false;
    return TransactionGuard::retryOnce([&]() -> bool {
        TransactionGuard guard;
        *refusal = refuseUnlessOpen(num);
        if (!refusal->isEmpty())
            return false;
        // An ID that is not on this count matches no row and changes nothing.
        writeCounts(num, counts);
        guard.commit();
        return true;
    });
}

StockTakeService::Finished StockTakeService::finish(const QString &num, const Counts &pending, bool uncountedAsZero,
                                                    QString *refusal)
{
    *refusal = refuseNegative(pending);
    if (!refusal->isEmpty())
        return {};
    return TransactionGuard::retryOnce([&]() -> Finished {
        TransactionGuard guard;
        StockTakeHeader h;
        *refusal = refuseUnlessOpen(num, &h);
        if (!refusal->isEmpty())
            return {};
        // Pending counts are written first, so the bills below are made from them.
        writeCounts(num, pending);
        // With uncountedAsZero, every line still uncounted becomes 0 and posts its whole book
        // quantity as a loss; a book of 4 gives a loss of 4. Without it, those lines keep variance
        // 0 and stay off both bills.
        if (uncountedAsZero)
            Sql::exec(QStringLiteral("UPDATE UPD_List SET theCount = 0 WHERE theNum = ? AND theCount IS NULL"), {num});
        const StockTakeLines all = lines(num);
        Finished done;
        const auto post = [&](StockBillService::Kind kind, int sign, const QString &ledgerType) -> QString {
            StockBill bill;
            bill.ware = h.ware;
            bill.handler = h.handler;
            bill.remark = QStringLiteral("库存盘点 ") + num;
            bill.billDate = myWorkDate;
            bill.ledgerType = ledgerType;
            bill.lines = billLines(all, sign);
            // When no line has a difference of this sign, no bill is made; the number stays empty
            // and refusal is left unchanged.
            if (bill.lines.isEmpty())
                return {};
            EntryCheck c;
            const QString billNum = StockBillService::save(kind, bill, &c);
            if (billNum.isEmpty())
                *refusal = c.message;
            return billNum;
        };
        done.surplusNum = post(StockBillService::Kind::Surplus, 1, surplusLedgerType());
        if (!refusal->isEmpty())
            return {};
        done.lossNum = post(StockBillService::Kind::Loss, -1, lossLedgerType());
        if (!refusal->isEmpty())
            return {};
        // Either bill number may be empty when there was no difference of that sign.
        Sql::exec(QStringLiteral("UPDATE UPD SET theState = ?, theEnd = ?, FName = ?, theBY = ?, theBS = ? WHERE theNum = ?"),
                  {doneState(), now(), myUserName, done.surplusNum, done.lossNum, num});
        guard.commit();
        return done;
    });
}

bool StockTakeService::cancel(const QString &num, QString *refusal)
{
    return TransactionGuard::retryOnce([&]() -> bool {
        TransactionGuard guard;
        *refusal = refuseUnlessOpen(num);
        if (!refusal->isEmpty())
            return false;
        // Cancelling makes no bills and leaves the lines as they are.
        Sql::exec(QStringLiteral("UPDATE UPD SET theState = ?, theEnd = ?, FName = ? WHERE theNum = ?"),
                  {cancelledState(), now(), myUserName, num});
        guard.commit();
        return true;
    });
}

const QStringList &StockTakeService::sheetTitles()
{
    // These are the header texts importCounts looks for: code first, count second.
    static const QStringList t = {QStringLiteral("商品编码"), QStringLiteral("实盘数量")};
    return t;
}

qint64 StockTakeService::goodsByCode(const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return 0;
    // An empty code gives 0. When several active goods share a code, the lowest ID is taken.
    return Sql::scalar(QStringLiteral("SELECT ID FROM SShop WHERE theNum = ? AND %1 ORDER BY ID").arg(kActive)
                           + Sql::limit1(),
                       {c})
        .toLongLong();
}

StockTakeService::SheetResult StockTakeService::importCounts(const QString &num, const SheetTable &table)
{
    SheetResult result;
    const int codeColumn = table.column(sheetTitles().at(0));
    const int countColumn = table.column(sheetTitles().at(1));
    // Every missing title is named, not just the first one found.
    if (codeColumn < 0 || countColumn < 0) {
        QStringList missing;
        for (const QString &t : sheetTitles())
            if (table.column(t) < 0)
                missing.append(t);
        result.message = QStringLiteral("EXCEL文件的表格头部缺少：%1，请确认表格头部！").arg(missing.join(QStringLiteral("、")));
        return result;
    }
    // Every goods code once (the codes compare blind to case, as the database does).
    QHash<QString, qint64> ids;
    {
        // Reading in descending ID order lets each later insert overwrite the earlier one, so the
        // lowest ID wins for a code, as in goodsByCode.
        QSqlQuery q = Sql::exec(QStringLiteral("SELECT theNum, ID FROM SShop WHERE %1 ORDER BY ID DESC").arg(kActive));
        while (q.next())
            ids.insert(q.value(0).toString().toUpper(), q.value(1).toLongLong());
    }
    // Each row checked before anything is applied; an item listed twice adds up.
    QHash<qint64, double> counts;
    QList<qint64> order;
    QStringList unknown;
    // Row 0 holds the titles. Messages use r + 1 as the sheet's row number.
    for (int r = 1; r < table.rows.size(); ++r) {
        const QString code = table.cell(r, codeColumn).trimmed();
        const QString text = table.cell(r, countColumn).trimmed();
        // Rows with neither a code nor a count are skipped.
        if (code.isEmpty() && text.isEmpty())
            continue;
        if (code.isEmpty()) {
            result.message = QStringLiteral("第 %1 行 商品编码 不能为空，没有导入任何数量！").arg(r + 1);
            return result;
        }
        double value = 0;
        // A code with an empty count is refused like any other bad number, and nothing is
        // imported.
        if (text.isEmpty() || !FieldText::number(text, FieldText::Decimal, sheetTitles().at(1), &value).isEmpty()) {
            result.message = QStringLiteral("第 %1 行 实盘数量 “%2” 不是有效的数字，没有导入任何数量！").arg(r + 1).arg(text);
            return result;
        }
        const qint64 id = ids.value(code.toUpper());
        // Unknown codes are collected while the loop continues, so the message can list them all
        // at once.
        if (id == 0) {
            if (!unknown.contains(code))
                unknown.append(code);
            continue;
        }
        if (!counts.contains(id))
            order.append(id);
        // Counts of 3 and 2 for the same code add up to 5.
        counts[id] += value;
    }
    if (!unknown.isEmpty()) {
        // At most 20 codes are listed; with 25 unknown codes, the first 20 are shown followed by "
        // 等 25 个".
        const int shown = 20;
        QString list = unknown.mid(0, shown).join(QStringLiteral("、"));
        if (unknown.size() > shown)
            list += QStringLiteral(" 等 %1 个").arg(unknown.size());
        result.message = QStringLiteral("以下商品编码不存在：%1，没有导入任何数量！").arg(list);
        return result;
    }
    // This is reached when the sheet has only blank rows.
    if (order.isEmpty()) {
        result.message = QStringLiteral("EXCEL文件中没有实盘数量，没有导入任何数量！");
        return result;
    }
    return TransactionGuard::retryOnce([&]() -> SheetResult {
        SheetResult r;
        TransactionGuard guard;
        QString refusal = refuseUnlessOpen(num);
        if (refusal.isEmpty()) {
            QHash<qint64, qint64> lineOf;
            for (const StockTakeLine &l : lines(num))
                lineOf.insert(l.goodsId, l.id);
            Counts write;
            for (qint64 id : order) {
                // Goods not yet on the count are added through addGoods, which refuses goods on
                // another open count. The first refusal stops the loop before writeCounts runs.
                qint64 line = lineOf.value(id);
                if (line == 0) {
                    const StockTakeLine added = addGoods(num, id, &refusal);
                    if (!refusal.isEmpty())
                        break;
                    line = added.id;
                }
                write.append({line, counts.value(id)});
            }
            if (refusal.isEmpty())
                writeCounts(num, write);
        }
        // After a refusal the method returns without committing, so none of the sheet's counts are
        // kept.
        if (!refusal.isEmpty()) {
            r.message = refusal + QStringLiteral(" 没有导入任何数量！");
            return r;
        }
        guard.commit();
        r.ok = true;
        // applied counts distinct goods, not sheet rows.
        r.applied = int(order.size());
        r.message = QStringLiteral("导入完成，共读入 %1 个商品的实盘数量。").arg(r.applied);
        return r;
    });
}
