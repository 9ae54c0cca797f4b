/*
 * Builds a test shop and then drives random bill traffic through the program's own entry, retail,
 * settlement and deletion services. prepare() registers warehouses, goods with extra units and
 * barcodes, and trading units, then brings in opening stock; load() reads the same registers back
 * from an existing database. After construction, each step() picks a settlement, deletion or save
 * at random, falling back to a save when the first pick finds nothing to act on, and record()
 * counts and reports it. Every choice comes from one seeded QRandomGenerator, so the same seed and
 * database state repeat the run. The session globals set by signIn() (working date, warehouse,
 * handler) must be in place before any bill is saved.
 */
#include "random_bills.h"
#include "bills/entry/assembly_service.h"
#include "bills/entry/entry_totals.h"
#include "bills/entry/money_bill_service.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/return_bill_service.h"
#include "bills/entry/sales_issue_service.h"
#include "bills/entry/settlement_service.h"
#include "bills/entry/stock_bill_service.h"
#include "bills/manage/bill_deletion.h"
#include "bills/retail/retail_service.h"
#include "masterdata/goods_service.h"
#include "masterdata/units_service.h"
#include "posting/barcode_shape.h"
#include "posting/num_text.h"
#include "storage/find_dept.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QSqlQuery>
#include <cmath>
#include <unistd.h>

namespace {

// Handler, paying person and payment method written on every bill; signIn() puts the same values
// into the session.
const QString kHandler = QStringLiteral("店小二");
const QString kPerson = QStringLiteral("掌柜");
const QString kMethod = QStringLiteral("现金");

// Maps a bill kind to the header table remove() picks its bills from.
struct KindTable
{
    BillKind kind;
    const char *table;
};

// remove() draws from all ten entries with equal weight through std::size, so adding a row needs
// no other change.
const KindTable kKinds[] = {{BillKind::JH, "UJH"}, {BillKind::CG_O, "UCG_O"}, {BillKind::XS, "UXS"},
                            {BillKind::XS_O, "UXS_O"}, {BillKind::DB, "UDB"}, {BillKind::BS, "UBS"},
                            {BillKind::BY, "UBY"}, {BillKind::CZ, "UCZ"}, {BillKind::FK, "UFK"},
                            {BillKind::SK, "USK"}};

// The four settlements with their header table and open column.
struct SettleTable
{
    SettlementService::Kind kind;
    const char *table;
    const char *open;
    // True for the tables that also hold pre-stored bills (theYC='是'), which settle() leaves out.
    bool preStorable;
};

// settle() indexes this with bounded(4), so it must keep exactly four entries.
const SettleTable kSettles[] = {{SettlementService::PurchasePayment, "UJH", "theYF", true},
                                {SettlementService::PurchaseReturnReceipt, "UCG_O", "theYS", false},
                                {SettlementService::SalesReceipt, "UXS", "theYS", true},
                                {SettlementService::SalesReturnPayment, "UXS_O", "theYF", false}};

// Up to 50 of the newest rows a statement selects (key first), one picked at random.
QVariantList pickOne(QRandomGenerator &rnd, const QString &statement)
{
    // Only the first two columns are kept; an empty result gives an empty list, which callers take
    // as nothing to do. With 3 rows, bounded(3) gives 0, 1 or 2, each equally likely.
    QList<QVariantList> rows;
    QSqlQuery q = Sql::exec(statement);
    while (q.next())
        rows.append({q.value(0), q.value(1)});
    if (rows.isEmpty())
        return {};
    return rows.at(rnd.bounded(int(rows.size())));
}

} // namespace

// The services read these globals, and new bills take myWorkDate as their date, so this must run
// before prepare() or step().
void RandomBills::signIn(const QString &workDate)
{
    FindDept();
    myWorkDate = workDate;
    myUserName = QStringLiteral("系统管理员");
    myCK = QStringLiteral("商品仓库");
    myZH = kMethod;
    myJSR = kHandler;
    mySFKR = kPerson;
    myD = QStringLiteral("是");
    myFKC = true;
}

RandomBills::Shop RandomBills::prepare(quint32 seed, int goods, int units)
{
    signIn();
    // A local generator, so prices and opening balances depend only on the seed and not on any
    // later RandomBills.
    QRandomGenerator rnd(seed);
    Shop shop;
    // The registers are inserted in one transaction, committed only after every goods and unit row
    // is written.
    TransactionGuard guard;
    Sql::exec(QStringLiteral("insert into SWare(theName,Remark,theState) values('二号仓库','','启用')"));
    // A second payment method, for the till sales split between cash and phone.
    Sql::exec(QStringLiteral("insert into SAccount(theName,Remark,theState) values('微信','','启用')"));
    for (int i = 0; i < goods; ++i) {
        GoodsInput in;
        // i=0 gives "R001": the number is padded to three digits with zeros.
        in.code = QStringLiteral("R%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        in.name = QStringLiteral("随机商品%1").arg(i + 1);
        in.unit = QStringLiteral("个");
        // bounded(5000) gives 0..4999, so prices run from 1.00 to 50.99; the second price passed
        // is 30% above it.
        const double price = 1 + rnd.bounded(5000) / 100.0;
        const qint64 id = GoodsService::insertItem(in, price, price * 1.3, 0, 1000, 100, QString());
        shop.goods.append(id);
        // Barcodes with their check digits, as the goods window demands them.
        const auto gtin = [i](const char *prefix, int digits) {
            const QString body = QString::fromLatin1(prefix) + QStringLiteral("%1").arg(i + 1, digits, 10, QLatin1Char('0'));
            // The check digit is computed over the body with a '0' in the check position. With
            // prefix "69" and 10 digits the code has 13 digits; "2" with 6 digits gives 8, and
            // "169" with 10 gives 14.
            return body + QString::number(BarcodeShape::checkDigit(body + QLatin1Char('0')));
        };
        GoodsUnitInputs more;
        // Goods 0, 3, 6… get a carton of 24 and a pack of 6; goods 1, 4, 7… get a bag of 2.5; the
        // rest keep only the base unit and get no barcode.
        if (i % 3 == 0)
            more = {{QStringLiteral("箱"), QStringLiteral("24"), gtin("169", 10), QString(), QString()},
                    {QStringLiteral("包"), QStringLiteral("6"), gtin("29", 10), QString(), numText(Sql::money(price * 7.5))}};
        else if (i % 3 == 1)
            more = {{QStringLiteral("袋"), QStringLiteral("2.5"), gtin("2", 6), QString(), QString()}};
        if (!more.isEmpty())
            GoodsUnits::write(id, in.unit, gtin("69", 10), more);
    }
    // Read back after writing, so the map holds exactly what GoodsUnits stored, base unit first.
    shop.goodsUnits = GoodsUnits::allWithMoreUnits();
    for (int i = 0; i < units; ++i) {
        UnitInput in;
        in.name = QStringLiteral("随机单位%1").arg(i + 1);
        in.contact = QStringLiteral("联系人%1").arg(i + 1);
        in.type = QStringLiteral("两者皆是");
        // One unit in three opens with no receivable; the others get 0.00 to 999.99.
        in.receivable = numText(rnd.bounded(3) == 0 ? 0 : rnd.bounded(100000) / 100.0);
        in.payable = numText(rnd.bounded(3) == 0 ? 0 : rnd.bounded(100000) / 100.0);
        shop.units.append(UnitsService::save(0, in).id);
    }
    guard.commit();
    // The default warehouse plus the one inserted at the start of this method.
    shop.wares = {QStringLiteral("商品仓库"), QStringLiteral("二号仓库")};
    // Opening stock comes in as a surplus bill per warehouse, so the ledger explains it.
    for (const QString &ware : shop.wares) {
        StockBill b;
        b.ware = ware;
        b.handler = kHandler;
        b.billDate = myWorkDate;
        // Each goods gets 100 at 2.00 in every warehouse; the amount 200 is given as price times
        // quantity.
        int row = 0;
        for (qint64 id : shop.goods) {
            EntryLine l;
            l.row = ++row;
            l.goodsId = id;
            l.price = QStringLiteral("2");
            l.quantity = QStringLiteral("100");
            l.amount = QStringLiteral("200");
            b.lines.append(l);
        }
        StockBillService::save(StockBillService::Kind::Surplus, b);
    }
    return shop;
}

RandomBills::Shop RandomBills::load()
{
    Shop shop;
    // Ordered by ID, so the lists come back in registration order; goods and units deleted since
    // are left out.
    QSqlQuery w = Sql::exec(QStringLiteral("select theName from SWare order by ID"));
    while (w.next())
        shop.wares.append(w.value(0).toString());
    QSqlQuery g = Sql::exec(QStringLiteral("select ID from SShop where theDel='否' order by ID"));
    while (g.next())
        shop.goods.append(g.value(0).toLongLong());
    QSqlQuery u = Sql::exec(QStringLiteral("select ID from SUnits where theDel='否' order by ID"));
    while (u.next())
        shop.units.append(u.value(0).toLongLong());
    shop.goodsUnits = GoodsUnits::allWithMoreUnits();
    return shop;
}

RandomBills::RandomBills(const Shop &shop, quint32 seed)
    : m_shop(shop), m_rnd(seed)
{
}

// Any earlier report is closed first. Append mode keeps lines from an earlier run on the same
// path.
bool RandomBills::setReport(const QString &path)
{
    m_report.close();
    m_report.setFileName(path);
    return m_report.open(QIODevice::WriteOnly | QIODevice::Append);
}

void RandomBills::record(const Step &s)
{
    // Counting happens even with no report open. An empty action matches no branch, so a step that
    // did nothing is neither counted nor written.
    if (s.action == QLatin1String("save"))
        ++m_saves;
    else if (s.action == QLatin1String("settle"))
        ++m_settles;
    else if (s.action == QLatin1String("delete"))
        ++m_deletes;
    if (!m_report.isOpen() || s.action.isEmpty())
        return;
    m_report.write((s.action + QLatin1Char('\t') + s.num + QLatin1Char('\n')).toUtf8());
    // flush only hands the bytes to the system; fsync puts them on disk, so a kill right after the
    // next action starts cannot lose this line.
    m_report.flush();
    ::fsync(m_report.handle());
}

QString RandomBills::money(double low, double high)
{
    // Both bounds are inclusive. For money(0.5, 80): 50 cents plus bounded(7951), which gives
    // 0..7950, so 0.50 to 80.00.
    const int cents = int(std::round(low * 100)) + m_rnd.bounded(int(std::round((high - low) * 100)) + 1);
    return numText(cents / 100.0);
}

QString RandomBills::qty()
{
    // Mostly whole numbers, now and then a fraction.
    return m_rnd.bounded(5) == 0 ? numText((1 + m_rnd.bounded(40)) / 4.0) : QString::number(1 + m_rnd.bounded(20));
}

RandomBills::Step RandomBills::step()
{
    // 20% settle, 20% delete, 60% save; a settle or delete that finds nothing falls through to a
    // save, so saves come out above 60%.
    const int r = m_rnd.bounded(100);
    Step s;
    if (r < 20)
        s = settle();
    else if (r < 40)
        s = remove();
    if (s.action.isEmpty())
        s = save();
    record(s);
    return s;
}

RandomBills::Step RandomBills::save()
{
    // Lines of distinct goods, each amount the price times the quantity as the grid gives it.
    const auto lines = [this](bool sales) {
        EntryLines out;
        // A copy from which each chosen goods is taken out, so a bill never lists the same goods
        // twice; n is 1..4, capped by the pool.
        QList<qint64> pool = m_shop.goods;
        const int n = 1 + m_rnd.bounded(4);
        for (int i = 0; i < n && !pool.isEmpty(); ++i) {
            EntryLine l;
            l.row = i + 1;
            l.goodsId = pool.takeAt(m_rnd.bounded(int(pool.size())));
            l.price = money(0.5, 80);
            l.quantity = qty();
            // Goods with more units are keyed in any of them, the price per that unit.
            const GoodsUnitList units = m_shop.goodsUnits.value(l.goodsId);
            if (!units.isEmpty()) {
                const GoodsUnit &u = units.at(m_rnd.bounded(int(units.size())));
                l.unit = u.name;
                l.factor = numText(u.factor);
                // The price drawn is per base unit and is scaled to the chosen unit: 3.00 with a
                // carton of 24 keyed becomes 72.00.
                l.price = numText(Sql::money(EntryTotals::number(l.price) * u.factor));
            }
            double discount = 100;
            if (sales) {
                // One sales line in four gets 90%. Non-sales lines keep 100 and leave the discount
                // field unset.
                discount = m_rnd.bounded(4) == 0 ? 90 : 100;
                l.discount = numText(discount);
                l.purchasePrice = l.price;
            }
            // 72.00 × 2 at 90% gives 129.60.
            l.amount = numText(Sql::money(EntryTotals::number(l.price) * EntryTotals::number(l.quantity) * discount / 100));
            out.append(l);
        }
        return out;
    };
    const qint64 unit = m_shop.units.at(m_rnd.bounded(int(m_shop.units.size())));
    const QString ware = m_shop.wares.at(m_rnd.bounded(int(m_shop.wares.size())));
    QString otherWare = ware;
    // Redrawn until it differs from the source warehouse; with one warehouse the loop is skipped
    // and both stay equal.
    while (otherWare == ware && m_shop.wares.size() > 1)
        otherWare = m_shop.wares.at(m_rnd.bounded(int(m_shop.wares.size())));
    const auto trading = [&](bool sales) {
        EntryBill b;
        b.unitId = unit;
        b.unitName = QStringLiteral("随机单位");
        b.billDate = myWorkDate;
        b.ware = ware;
        b.handler = kHandler;
        b.method = kMethod;
        b.person = kPerson;
        b.remark = QStringLiteral("随机");
        b.lines = lines(sales);
        double total = 0;
        for (const EntryLine &l : b.lines)
            total += EntryTotals::number(l.amount);
        total = Sql::money(total);
        // Nothing, everything or a part paid on the spot.
        const int how = m_rnd.bounded(3);
        b.paid = how == 0 ? QStringLiteral("0") : how == 1 ? numText(total)
                                                            : numText(std::floor(total * m_rnd.bounded(100)) / 100.0);
        return b;
    };
    EntryCheck refusal;
    QString num;
    // 0 purchase, 1 purchase return, 2 sales issue, 3 sales return, 4–6 transfer/loss/surplus, 7
    // assembly, 8–9 payment/receipt, 10 finalising a pre-stored bill, 11 till; each 1 in 12.
    const int kind = m_rnd.bounded(12);
    switch (kind) {
    case 0:
    case 2: {
        const bool sales = kind == 2;
        EntryBill b = trading(sales);
        // One purchase or sales bill in five is pre-stored; the default branch later saves such
        // bills final.
        b.preStore = m_rnd.bounded(5) == 0;
        num = sales ? SalesIssueService::save(b, &refusal) : PurchaseReceiptService::save(b, &refusal);
        break;
    }
    case 1:
        num = ReturnBillService::savePurchase(trading(false), &refusal);
        break;
    case 3:
        // Sales returns are built with non-sales lines, so they carry no discount or purchase
        // price.
        num = ReturnBillService::saveSales(trading(false), &refusal);
        break;
    case 4:
    case 5:
    case 6: {
        StockBill b;
        b.ware = ware;
        b.wareIn = otherWare;
        b.handler = kHandler;
        b.billDate = myWorkDate;
        b.lines = lines(false);
        const auto k = kind == 4 ? StockBillService::Kind::Transfer
                                 : kind == 5 ? StockBillService::Kind::Loss : StockBillService::Kind::Surplus;
        num = StockBillService::save(k, b, &refusal);
        break;
    }
    case 7: {
        StockBill b;
        b.ware = ware;
        b.wareIn = otherWare;
        b.handler = kHandler;
        b.billDate = myWorkDate;
        b.lines = lines(false);
        b.linesIn = lines(false);
        num = AssemblyService::save(b, &refusal);
        break;
    }
    case 8:
    case 9: {
        MoneyBill b;
        b.unitId = unit;
        b.unitName = QStringLiteral("随机单位");
        b.billDate = myWorkDate;
        b.handler = kHandler;
        b.method = kMethod;
        // One money bill in six has a negative amount.
        b.amount = (m_rnd.bounded(6) == 0 ? QStringLiteral("-") : QString()) + money(0.01, 500);
        num = MoneyBillService::save(kind == 8 ? MoneyBillService::Payment : MoneyBillService::Receipt, b, &refusal);
        break;
    }
    case 11: {
        // Now and then a refund at the till of part of an earlier till sale.
        if (m_rnd.bounded(4) == 0) {
            const QVariantList pick = pickOne(m_rnd, QStringLiteral("select ID, theNum from URetailSale order by ID desc limit 50"));
            RefundSale sale;
            if (pick.isEmpty() || !RetailService::saleForRefund(pick.at(1).toString(), &sale))
                return {};
            for (RefundLine &l : sale.lines)
                l.quantity = std::min(1.0, std::max(0.0, l.sold - l.returned));
            QString why;
            num = RetailService::refund(sale, kHandler, &why);
            break;
        }
        // A till sale, paid in cash with change or split with a phone payment; now and then
        // held first and resumed, so that the held sale goes in the same transaction.
        RetailSale sale;
        sale.ware = ware;
        sale.handler = kHandler;
        for (const EntryLine &l : lines(true)) {
            RetailLine r;
            // Goods RetailService rejects are skipped, so the sale can have fewer lines than
            // drawn.
            if (!RetailService::lineFor(l.goodsId, &r))
                continue;
            r.quantity = EntryTotals::number(l.quantity);
            r.discount = EntryTotals::number(l.discount);
            sale.lines.append(r);
        }
        if (m_rnd.bounded(3) == 0) {
            const qint64 held = RetailService::hold(sale);
            // resume() refills the sale, so ware and handler are set again after it.
            RetailService::resume(held, &sale);
            sale.ware = ware;
            sale.handler = kHandler;
        }
        const double total = sale.total();
        if (m_rnd.bounded(2) == 0) {
            // Cash handed over is the total rounded up to the next ten: 47.30 becomes 50.
            sale.payments = {{kMethod, std::ceil(total / 10) * 10}};
        } else {
            // With total 47.30 and k=40, phone pays 18.92 and cash the remaining 28.38.
            const double phone = std::floor(total * m_rnd.bounded(100)) / 100.0;
            sale.payments = {{kMethod, Sql::money(total - phone)}, {QStringLiteral("微信"), phone}};
        }
        QString why;
        num = RetailService::checkout(sale, &why);
        break;
    }
    default: {
        // A pre-stored purchase receipt or sales issue saved final.
        const bool sales = m_rnd.bounded(2) == 1;
        // Only non-deleted pre-stored bills qualify, the newest 50 at most.
        const QVariantList pick = pickOne(m_rnd, QStringLiteral("select ID, theNum from %1 where theDel='否' and theYC='是'"
                                                                " order by ID desc limit 50")
                                                     .arg(sales ? QStringLiteral("UXS") : QStringLiteral("UJH")));
        if (pick.isEmpty())
            return {};
        EntryBill b;
        const bool found = sales ? SalesIssueService::load(pick.at(1).toString(), &b)
                                 : PurchaseReceiptService::load(pick.at(1).toString(), &b);
        if (!found)
            return {};
        // Saved final with nothing paid; each purchase price is set to the line price, as fresh
        // sales lines get.
        b.paid = QStringLiteral("0");
        b.person = kPerson;
        b.method = kMethod;
        b.preStore = false;
        for (EntryLine &l : b.lines)
            l.purchasePrice = l.price;
        num = sales ? SalesIssueService::save(b, &refusal) : PurchaseReceiptService::save(b, &refusal);
        break;
    }
    }
    // An empty number means the service saved nothing, so the step reports no action.
    if (num.isEmpty())
        return {};
    return {QStringLiteral("save"), num};
}

RandomBills::Step RandomBills::settle()
{
    const SettleTable &t = kSettles[m_rnd.bounded(4)];
    // Pre-stored purchase and sales bills are excluded from settlement.
    const QString posted = t.preStorable ? QStringLiteral(" and theYC<>'是'") : QString();
    const QVariantList pick =
        pickOne(m_rnd, QStringLiteral("select ID, %1 from %2 where theDel='否'%3 and %1 > 0 order by ID desc limit 50")
                           .arg(QString::fromLatin1(t.open), QString::fromLatin1(t.table), posted));
    if (pick.isEmpty())
        return {};
    const double open = pick.at(1).toDouble();
    SettlementService::Input in;
    in.billId = pick.at(0).toLongLong();
    // Half the time the whole open amount, otherwise k% of it floored to the cent.
    in.amount = m_rnd.bounded(2) == 0 ? numText(open) : numText(std::floor(open * m_rnd.bounded(100)) / 100.0);
    in.method = kMethod;
    in.person = kPerson;
    in.date = myWorkDate;
    if (!SettlementService::settle(t.kind, in))
        return {};
    // The settlement works by ID, but the report names bills by number, so the number is read
    // back.
    const QString num = Sql::scalar(QStringLiteral("select theNum from %1 where ID=?").arg(QString::fromLatin1(t.table)),
                                    {in.billId})
                            .toString();
    return {QStringLiteral("settle"), num};
}

RandomBills::Step RandomBills::remove()
{
    // Any kind, then one of its 50 newest non-deleted bills; the report line carries that bill's
    // number.
    const KindTable &k = kKinds[m_rnd.bounded(int(std::size(kKinds)))];
    const QVariantList pick = pickOne(
        m_rnd, QStringLiteral("select ID, theNum from %1 where theDel='否' order by ID desc limit 50").arg(QString::fromLatin1(k.table)));
    if (pick.isEmpty() || !BillDeletion::remove(k.kind, pick.at(1).toString()))
        return {};
    return {QStringLiteral("delete"), pick.at(1).toString()};
}
