/*
 * Turns scanned codes into priced till lines, checks typed numbers and the money at 结账, and posts
 * sales and refunds as ordinary sales issue and sales return bills. The usual path is goodsByCode,
 * then lineFor for each scan, then checkPayment and checkout. A refund goes looksLikeSaleNumber,
 * then saleForRefund, then refund. Checkout and refund attach their bill number to the cashier's
 * shift through RetailShiftService::record inside the same guarded transaction. Held sales live in
 * URetailHold and URetailHoldLine until resume reads them back and checkout or dropHold removes
 * them. The posting code reads the shared globals myWorkDate, myUserName and mySFKR for the bill
 * date and the people named on it.
 */
#include "bills/retail/retail_service.h"
#include "bills/entry/entry_numbers.h"
#include "bills/entry/return_bill_service.h"
#include "bills/entry/sales_issue_service.h"
#include "bills/retail/retail_shift_service.h"
#include "bills/stocktake/stock_take_service.h"
#include "masterdata/units_service.h"
#include "posting/price_levels.h"
#include "posting/num_text.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

// Formats a rounded amount as text for the refusal messages and for a bill's paid field.
QString money(double v)
{
    return numText(Sql::money(v));
}

// The live unit the walk-in sales go to, made (type 客户) when there is none.
qint64 walkInUnit(QString *refusal)
{
    // Takes the oldest live unit with the walk-in name that is not a supplier, so a supplier of
    // that name is never used for sales.
    const QVariant id = Sql::scalar(QStringLiteral("SELECT ID FROM SUnits WHERE theName = ? AND theDel = '否'"
                                                   " AND theType <> '供应商' ORDER BY ID")
                                        + Sql::limit1(),
                                    {RetailService::walkInName()});
    if (id.isValid())
        return id.toLongLong();
    UnitInput u;
    u.name = RetailService::walkInName();
    const SaveResult r = UnitsService::quickAdd(QStringLiteral("xs"), u);
    // *refusal is written only when quickAdd fails, and r.id is returned either way; callers must
    // test *refusal, not the id.
    if (!r.ok)
        *refusal = r.message;
    return r.id;
}

// Gives an empty name when no unit has the key.
QString unitName(qint64 id)
{
    return Sql::scalar(QStringLiteral("SELECT theName FROM SUnits WHERE ID = ?"), {id}).toString();
}

// A typed number: empty and text are refused with the caption named, a number outside
// `inRange` with `outOfRange`.
QString checkValue(const QString &text, const QString &caption, bool (*inRange)(double), const QString &outOfRange,
                   double *value)
{
    // Whitespace is trimmed first, so a value of only spaces counts as empty.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("%1 不能为空，请重新录入！").arg(caption);
    // EntryNumbers::checkBox checks that the text is a number and returns its message naming the
    // caption; only after that does parseNumber read the value.
    const EntryCheck c = EntryNumbers::checkBox(t, caption, QString());
    if (!c.ok())
        return c.message;
    double v = 0;
    parseNumber(t, &v);
    // *value is written only when every check passes; on a refusal the caller's variable is left
    // as it was.
    if (!inRange(v))
        return outOfRange;
    *value = v;
    return {};
}

} // namespace

QString RetailService::cashMethod() { return QStringLiteral("现金"); }
QString RetailService::walkInName() { return QStringLiteral("零售客户"); }

QStringList RetailService::paymentMethods()
{
    // Only enabled accounts are listed, in ID order. Cash is moved to the front, and any other
    // name seen again is skipped.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT theName FROM SAccount WHERE theState = '启用' ORDER BY ID"));
    QStringList out;
    while (q.next()) {
        const QString m = q.value(0).toString();
        if (m == cashMethod())
            out.prepend(m);
        else if (!out.contains(m))
            out.append(m);
    }
    return out;
}

qint64 RetailService::goodsByCode(const QString &code, GoodsUnit *unit)
{
    const QString c = code.trimmed();
    // A barcode match wins over a goods code, because the barcode also fixes which unit was
    // scanned.
    const GoodsUnits::BarcodeHit hit = GoodsUnits::findBarcode(c);
    if (hit.goodsId != 0) {
        if (unit)
            *unit = hit.unit;
        return hit.goodsId;
    }
    // A code match resets *unit to a default GoodsUnit, whose empty name makes lineFor price the
    // base unit.
    if (unit)
        *unit = GoodsUnit();
    return StockTakeService::goodsByCode(c);
}

bool RetailService::lineFor(qint64 goodsId, RetailLine *line, const RetailMember &member, const GoodsUnit &unit)
{
    // Only enabled, undeleted goods give a line; otherwise *line is left untouched and false is
    // returned.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT theNum, theName, theUnit, theXS, theZK, theJH FROM SShop"
                                           " WHERE ID = ? AND theState = '启用' AND theDel = '否'"),
                            {goodsId});
    if (!q.next())
        return false;
    RetailLine l;
    l.goodsId = goodsId;
    l.code = q.value(0).toString();
    l.name = q.value(1).toString();
    // A unit whose factor is 1 counts as the base unit even when it carries a name, so it is shown
    // in SShop's unit at SShop's sales price.
    const bool base = unit.name.isEmpty() || unit.factor == 1;
    l.unit = base ? q.value(2).toString() : unit.name;
    l.factor = base ? 1 : unit.factor;
    // For a larger unit, GoodsUnit::salesPrice derives the price from the base sales price, and
    // the result is rounded to money.
    l.price = base ? q.value(3).toDouble() : Sql::money(unit.salesPrice(q.value(3).toDouble()));
    double level = 0;
    // A level price for this exact unit and factor at the member's level replaces the sales price.
    // An empty level, as for a walk-in sale, is passed on as is.
    if (PriceLevels::unitPrice(goodsId, l.unit, l.factor, member.level, &level))
        l.price = level;
    // Goods without a discount of their own sell at the full price; a member buys at the
    // lower of the goods' discount and the member's.
    l.discount = q.value(4).isNull() || q.value(4).toDouble() == 0 ? 100 : q.value(4).toDouble();
    // Example: goods discount 95 and member discount 88 give 88; member discount 100 leaves 95;
    // without a member (unitId 0) the member discount is ignored, and a member discount of 0 never
    // applies.
    if (member.unitId != 0 && member.discount > 0 && member.discount < l.discount)
        l.discount = member.discount;
    // The purchase price is carried on the line so checkout can pass it to the sales issue as the
    // cost price of last resort.
    l.purchase = q.value(5).toDouble();
    *line = l;
    return true;
}

bool RetailService::findMember(const QString &key, RetailMember *member, QString *refusal)
{
    // A hit with unitId 0 means no usable member; *member is left unchanged then.
    const MemberHit hit = UnitsService::findMember(key);
    if (hit.unitId == 0) {
        *refusal = hit.refusal;
        return false;
    }
    member->unitId = hit.unitId;
    member->name = hit.name;
    member->card = hit.card;
    // The price level is looked up separately from the member hit and decides which level price
    // lineFor uses.
    member->level = PriceLevels::levelOf(hit.unitId);
    member->discount = hit.discount;
    return true;
}

QString RetailService::checkQuantity(const QString &text, double *value)
{
    // The lambdas capture nothing, so each converts to the plain function pointer checkValue
    // takes. Quantity must be above 0, while a price may be 0.
    return checkValue(text, QStringLiteral("数量"), [](double v) { return v > 0; },
                      QStringLiteral("数量 必须大于 0，请重新录入！"), value);
}

QString RetailService::checkPrice(const QString &text, double *value)
{
    return checkValue(text, QStringLiteral("单价"), [](double v) { return v >= 0; },
                      QStringLiteral("单价 不能小于 0，请重新录入！"), value);
}

QString RetailService::checkDiscount(const QString &text, double *value)
{
    // Discount is a percent in (0, 100]: 100 means full price, and 0 is refused.
    return checkValue(text, QStringLiteral("折扣"), [](double v) { return v > 0 && v <= 100; },
                      QStringLiteral("折扣 必须在 0 到 100 之间（100 为不打折），请重新录入！"), value);
}

QString RetailService::checkPayment(const RetailSale &sale)
{
    // The checks run in a fixed order and the first failure is returned: no lines, a blank or
    // repeated method (both given the same message), a negative amount, too much on non-cash
    // methods, and then a shortfall.
    if (sale.lines.isEmpty())
        return QStringLiteral("没有商品，不能结账！");
    QSet<QString> seen;
    double other = 0;
    for (const RetailPayment &p : sale.payments) {
        if (p.method.isEmpty() || seen.contains(p.method))
            return QStringLiteral("请选择 收款方式！");
        seen.insert(p.method);
        if (p.amount < 0)
            return QStringLiteral("%1 收款金额 不能小于 0，请重新录入！").arg(p.method);
        if (p.method != cashMethod())
            other += p.amount;
    }
    const double due = sale.total();
    // Only cash may overpay. Example: due 47.3 with card 50 is refused, while card 30 plus cash 20
    // passes with change 2.7.
    if (Sql::money(other) > due)
        return QStringLiteral("现金以外的收款合计 %1 不能大于 应收金额 %2，请重新录入！").arg(money(other), money(due));
    // Rounding the difference keeps floating-point residue from reporting a shortfall of a
    // fraction of a cent.
    const double shortfall = Sql::money(due - sale.handed());
    if (shortfall > 0)
        return QStringLiteral("收款不足，还差 %1 元！").arg(money(shortfall));
    return {};
}

QString RetailService::checkout(const RetailSale &sale, QString *refusal)
{
    // The money check runs before any transaction is opened, so a refused payment writes nothing.
    const QString m = checkPayment(sale);
    if (!m.isEmpty()) {
        *refusal = m;
        return {};
    }
    return TransactionGuard::retryOnce([&]() -> QString {
        // Every write below happens under this guard. Each early return leaves it uncommitted, and
        // only the commit at the end keeps the sales issue, the till record, the removed hold and
        // the shift link together.
        TransactionGuard guard;
        QString why;
        // The walk-in unit is looked up, or made, only for a sale without a member, and only
        // inside the transaction.
        const qint64 unit = sale.member.unitId != 0 ? sale.member.unitId : walkInUnit(&why);
        if (!why.isEmpty()) {
            *refusal = why;
            return {};
        }
        EntryBill b;
        b.unitId = unit;
        b.unitName = unitName(unit);
        b.billDate = myWorkDate;
        b.ware = sale.ware;
        b.handler = sale.handler;
        // The bill names mySFKR as its person when it is set, otherwise the logged-in user.
        b.person = mySFKR.isEmpty() ? myUserName : mySFKR;
        // paid is set to the whole total, so the sales issue is posted as fully paid.
        b.paid = money(sale.total());
        // The settlement rows come from settled(), so cash is recorded net of change and methods
        // that paid nothing get no row.
        for (const RetailPayment &p : sale.settled())
            b.payments.append({p.method, p.amount});
        // The header names the first method that paid; a sale of nothing paid names cash.
        b.method = b.payments.isEmpty() ? cashMethod() : b.payments.first().first;
        int row = 0;
        for (const RetailLine &l : sale.lines) {
            EntryLine e;
            e.row = ++row;
            e.goodsId = l.goodsId;
            e.code = l.code;
            e.name = l.name;
            e.unit = l.unit;
            // The factor is written only for a unit other than the base one; the base unit gets an
            // empty factor.
            e.factor = l.factor != 1 ? numText(l.factor) : QString();
            e.price = numText(l.price);
            e.discount = numText(l.discount);
            e.quantity = numText(l.quantity);
            e.amount = numText(l.amount());
            e.purchasePrice = numText(l.purchase);
            b.lines.append(e);
        }
        EntryCheck c;
        // An empty number means the sales issue refused the bill, for example for stock, and
        // c.message carries the reason.
        const QString num = SalesIssueService::save(b, &c);
        if (num.isEmpty()) {
            *refusal = c.message;
            return {};
        }
        // URetailSale keeps what the cashier took in cash and the change given back, both as
        // handed, not the net amounts on the bill.
        Sql::exec(QStringLiteral("INSERT INTO URetailSale (theNum, theDate, IName, theCash, theChange) VALUES (?, ?, ?, ?, ?)"),
                  {num, myWorkDate, myUserName, sale.cashHanded(), sale.change()});
        // The hold is removed in the same transaction as the posting, so a paid sale cannot also
        // stay held.
        if (sale.holdId != 0)
            dropHold(sale.holdId);
        RetailShiftService::record(num, sale.openingFloat);
        guard.commit();
        return num;
    });
}

double RefundLine::amount() const
{
    // price is already the per-unit amount paid after discount, so the refund is only price ×
    // quantity.
    return Sql::money(price * quantity);
}

double RefundSale::total() const
{
    double t = 0;
    for (const RefundLine &l : lines)
        t += l.amount();
    return Sql::money(t);
}

bool RetailService::looksLikeSaleNumber(const QString &text)
{
    // Matches XS, six digits, a dash and four digits, in any letter case and after trimming; this
    // checks the form only, not whether such a sale exists.
    static const QRegularExpression number(QStringLiteral("^XS\\d{6}-\\d{4}$"), QRegularExpression::CaseInsensitiveOption);
    return number.match(text.trimmed()).hasMatch();
}

namespace {

// What each goods item of sale `num` took back at the till so far, on live returns.
QHash<qint64, double> returnedOf(const QString &num)
{
    QHash<qint64, double> out;
    // Returned quantities are summed per goods item only over return bills whose header is not
    // deleted, so deleting a return makes its quantity returnable again.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT r.SID, sum(r.theCount) FROM URetailReturn r JOIN UXS_O o ON o.theNum = r.theNum"
                                           " WHERE r.theFrom = ? AND o.theDel = '否' GROUP BY r.SID"),
                            {num});
    while (q.next())
        out.insert(q.value(0).toLongLong(), q.value(1).toDouble());
    return out;
}

} // namespace

bool RetailService::saleForRefund(const QString &num, RefundSale *sale)
{
    // Only a live sales issue with theYC '否' can be refunded; otherwise false is returned and
    // *sale is not touched.
    QSqlQuery h = Sql::exec(QStringLiteral("SELECT theNum, UID, MName, WName FROM UXS WHERE theNum = ? AND theDel = '否'"
                                           " AND theYC = '否'"),
                            {num.trimmed()});
    if (!h.next())
        return false;
    RefundSale s;
    s.num = h.value(0).toString();
    s.unitId = h.value(1).toLongLong();
    s.unitName = h.value(2).toString();
    s.ware = h.value(3).toString();
    const QHash<qint64, double> returned = returnedOf(s.num);
    // Lines of the same goods are merged into one. ORDER BY 7 sorts by the smallest line number,
    // so goods keep the order in which they first appear on the sale.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT l.SID, g.theNum, g.theName, g.theUnit, sum(l.theCount), sum(l.theSum), min(l.theBH)"
                                           " FROM UXS_List l JOIN SShop g ON g.ID = l.SID WHERE l.theNum = ?"
                                           " GROUP BY l.SID, g.theNum, g.theName, g.theUnit ORDER BY 7"),
                            {s.num});
    while (q.next()) {
        RefundLine l;
        l.goodsId = q.value(0).toLongLong();
        l.code = q.value(1).toString();
        l.name = q.value(2).toString();
        l.unit = q.value(3).toString();
        l.sold = q.value(4).toDouble();
        // The price is the average paid per unit. Example: 3 at a line sum of 30 plus 1 at 6 gives
        // sold 4 and price 36 / 4 = 9. A goods item with sold 0 gets price 0.
        l.price = l.sold != 0 ? Sql::money(q.value(5).toDouble() / l.sold) : 0;
        // Goods never returned default to 0 returned.
        l.returned = returned.value(l.goodsId);
        s.lines.append(l);
    }
    *sale = s;
    return true;
}

QString RetailService::refund(const RefundSale &sale, const QString &handler, QString *refusal, double openingFloat)
{
    return TransactionGuard::retryOnce([&]() -> QString {
        TransactionGuard guard;
        // Returned quantities are read again under the transaction rather than taken from
        // RefundLine::returned, so two refunds of the same sale cannot together exceed what was
        // sold.
        const QHash<qint64, double> returned = returnedOf(sale.num);
        EntryBill b;
        b.unitId = sale.unitId;
        b.unitName = sale.unitName;
        b.billDate = myWorkDate;
        b.ware = sale.ware;
        b.handler = handler;
        // A till refund is always paid back in cash.
        b.method = cashMethod();
        b.person = mySFKR.isEmpty() ? myUserName : mySFKR;
        b.remark = QStringLiteral("退 ") + sale.num;
        for (const RefundLine &l : sale.lines) {
            // Lines with nothing to take back are skipped and get no row number.
            if (l.quantity == 0)
                continue;
            const double left = Sql::money(l.sold - returned.value(l.goodsId));
            // The 0.00005 margin absorbs rounding. Example: sold 2 with 1.5 returned leaves 0.5,
            // and a quantity of 0.50004 still passes; any negative quantity is refused.
            if (l.quantity < 0 || l.quantity > left + 0.00005) {
                *refusal = QStringLiteral("商品 %1 %2 最多还能退 %3，请重新录入！").arg(l.code, l.name, numText(left));
                return {};
            }
            EntryLine e;
            // Row numbers count only the lines kept, so they run 1, 2, 3 without gaps.
            e.row = int(b.lines.size()) + 1;
            e.goodsId = l.goodsId;
            e.code = l.code;
            e.name = l.name;
            e.unit = l.unit;
            e.price = numText(l.price);
            e.quantity = numText(l.quantity);
            e.amount = numText(l.amount());
            b.lines.append(e);
        }
        // A refund where every quantity is 0 is refused before anything is posted.
        if (b.lines.isEmpty()) {
            *refusal = QStringLiteral("请录入 退货数量！");
            return {};
        }
        b.paid = money(sale.total());
        EntryCheck c;
        const QString num = ReturnBillService::saveSales(b, &c);
        if (num.isEmpty()) {
            *refusal = c.message;
            return {};
        }
        // URetailReturn gets one row per kept line, under the return's own number and the sale's
        // number; returnedOf reads these rows back.
        for (const EntryLine &e : b.lines)
            Sql::exec(QStringLiteral("INSERT INTO URetailReturn (theNum, theFrom, SID, theCount) VALUES (?, ?, ?, ?)"),
                      {num, sale.num, e.goodsId, e.quantity.toDouble()});
        // refund does not check the money the way checkout does; it always records its bill in the
        // cashier's open shift.
        RetailShiftService::record(num, openingFloat);
        guard.commit();
        return num;
    });
}

qint64 RetailService::hold(const RetailSale &sale)
{
    // Removing the earlier hold and writing the new one share one guard, so a resumed sale being
    // held again replaces its old hold instead of appearing twice.
    TransactionGuard guard;
    if (sale.holdId != 0)
        dropHold(sale.holdId);
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Only the member's unit key is stored; resume reads the member's name, card and discount
    // again.
    const qint64 id = Sql::exec(QStringLiteral("INSERT INTO URetailHold (theTime, IName, UID, theHJ, theCount) VALUES (?, ?, ?, ?, ?)"),
                                {now, myUserName, sale.member.unitId, sale.total(), sale.quantity()})
                          .lastInsertId()
                          .toLongLong();
    // theBH numbers the lines from 1 in sale order, and resume sorts by it.
    int bh = 0;
    for (const RetailLine &l : sale.lines)
        Sql::exec(QStringLiteral("INSERT INTO URetailHoldLine (HID, theBH, SID, thePrice, theZK, theCount, theSum, theUName, theRate)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, ++bh, l.goodsId, l.price, l.discount, l.quantity, l.amount(), l.unit, l.factor});
    guard.commit();
    return id;
}

bool RetailService::resume(qint64 holdId, RetailSale *sale)
{
    // An invalid result means the hold no longer exists.
    const QVariant member = Sql::scalar(QStringLiteral("SELECT UID FROM URetailHold WHERE ID = ?"), {holdId});
    if (!member.isValid())
        return false;
    RetailSale s;
    s.holdId = holdId;
    // The member is rebuilt from the current unit and member records, not from what was true when
    // the sale was held. If the unit row is gone, the sale resumes without a member but keeps its
    // held prices.
    if (member.toLongLong() != 0) {
        QSqlQuery m = Sql::exec(QStringLiteral("SELECT u.theName, m.theCard, m.theZK FROM SUnits u"
                                               " LEFT JOIN SMember m ON m.UID = u.ID WHERE u.ID = ?"),
                                {member.toLongLong()});
        if (m.next()) {
            s.member.unitId = member.toLongLong();
            s.member.name = m.value(0).toString();
            s.member.card = m.value(1).toString();
            // A unit without a member discount gets 100, meaning no member discount.
            s.member.discount = m.value(2).isNull() ? 100 : m.value(2).toInt();
            s.member.level = PriceLevels::levelOf(s.member.unitId);
        }
    }
    // The inner join to SShop drops held lines whose goods row no longer exists. theJH supplies
    // the current purchase price, not the one at hold time.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT h.SID, g.theNum, g.theName, g.theUnit, h.thePrice, h.theZK, h.theCount, g.theJH,"
                                           " h.theUName, h.theRate"
                                           " FROM URetailHoldLine h JOIN SShop g ON g.ID = h.SID WHERE h.HID = ? ORDER BY h.theBH"),
                            {holdId});
    while (q.next()) {
        RetailLine l;
        l.goodsId = q.value(0).toLongLong();
        l.code = q.value(1).toString();
        l.name = q.value(2).toString();
        // Lines held before units came to the till carry no unit: the base unit.
        const double rate = q.value(9).toDouble();
        l.unit = rate > 0 ? q.value(8).toString() : q.value(3).toString();
        l.factor = rate > 0 ? rate : 1;
        l.price = q.value(4).toDouble();
        l.discount = q.value(5).toDouble();
        l.quantity = q.value(6).toDouble();
        l.purchase = q.value(7).toDouble();
        s.lines.append(l);
    }
    *sale = s;
    return true;
}

void RetailService::dropHold(qint64 holdId)
{
    // Lines are deleted before their header, both under one guard.
    TransactionGuard guard;
    Sql::exec(QStringLiteral("DELETE FROM URetailHoldLine WHERE HID = ?"), {holdId});
    Sql::exec(QStringLiteral("DELETE FROM URetailHold WHERE ID = ?"), {holdId});
    guard.commit();
}

QString RetailService::holdsStatement()
{
    // The single placeholder is bound by holdsValues; pass the resumed sale's holdId to leave it
    // out of the list.
    return QStringLiteral("SELECT h.theTime AS 挂单时间, h.theCount AS 数量, h.theHJ AS 金额,"
                          " coalesce(u.theName, '') AS 会员, h.IName AS 收银员, h.ID AS ID"
                          " FROM URetailHold h LEFT JOIN SUnits u ON u.ID = h.UID"
                          " WHERE h.ID <> ? ORDER BY h.theTime, h.ID");
}

QVariantList RetailService::holdsValues(qint64 except)
{
    return {except};
}
