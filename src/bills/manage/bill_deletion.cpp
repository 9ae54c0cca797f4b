#include "bills/manage/bill_deletion.h"
#include "posting/tfrm_dm.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using Balance = void (*)(qint64 unitId, double amount);

// One stock movement undone for each line: the stock of the line's goods in the warehouse
// named by the header column rises (up) or falls, then a ledger row records it.
struct Move
{
    const char *wareColumn;   // "WName" or "DName" of the header
    bool up;                  // KC_Up (ledger quantity in) or KC_Do (quantity out)
    const char *ledgerType;   // "采购入库删除"
};

// The lines of one line table, each undone by its moves in order. A transfer's goods go
// back from the receiving warehouse (WName) to the sending one (DName) at the cost they
// hold; goods put back by any other deletion enter at the stock row's cost, or at the
// goods' cost where the row has none.
struct LinePass
{
    const char *linesTable;
    QList<Move> moves;
    bool transfer = false;
};

struct Rule
{
    const char *table;
    const char *flowType;        // fund-flow type of the settlement rows or of the money bill
    bool preStorable;            // has theYC: a pre-stored bill is only flagged
    // Goods bills with a trading unit: the open amount column and the routine that takes
    // it back, used when the open amount is above zero.
    const char *openColumn;
    Balance openBack;
    QList<LinePass> passes;
    // Settlement rows of a goods bill: table, person column, and whether the reversal
    // books the amount as money out (a receipt taken back) or money in (a payment).
    const char *settleTable;
    const char *settlePerson;
    bool settleOut;
    // Money bills: the amount column, the routine that takes the amount back, and whether
    // the reversal books it as money out.
    const char *amountColumn;
    Balance amountBack;
    bool amountOut;
};

const Rule &rule(BillKind kind)
{
    static const Rule jh{"UJH", "采购入库删除", true, "theYF", &TfrmDM::YF_Do,
                         {{"UJH_List", {{"WName", false, "采购入库删除"}}}},
                         "UJH_FK", "theFKR", false, nullptr, nullptr, false};
    static const Rule xs{"UXS", "销售出库删除", true, "theYS", &TfrmDM::YS_Do,
                         {{"UXS_List", {{"WName", true, "销售出库删除"}}}},
                         "UXS_SK", "theSKR", true, nullptr, nullptr, false};
    static const Rule cgo{"UCG_O", "采购退货删除", false, "theYS", &TfrmDM::YF_Up,
                          {{"UCG_O_List", {{"WName", true, "采购退货删除"}}}},
                          "UCG_O_SK", "theSKR", true, nullptr, nullptr, false};
    static const Rule xso{"UXS_O", "销售退货删除", false, "theYF", &TfrmDM::YS_Up,
                          {{"UXS_O_List", {{"WName", false, "销售退货删除"}}}},
                          "UXS_O_FK", "theFKR", false, nullptr, nullptr, false};
    static const Rule db{"UDB", "", false, nullptr, nullptr,
                         {{"UDB_List", {{"DName", true, "调拨出库删除"}, {"WName", false, "调拨入库删除"}}, true}},
                         nullptr, nullptr, false, nullptr, nullptr, false};
    static const Rule bs{"UBS", "", false, nullptr, nullptr,
                         {{"UBS_List", {{"WName", true, "商品报损删除"}}}},
                         nullptr, nullptr, false, nullptr, nullptr, false};
    static const Rule by{"UBY", "", false, nullptr, nullptr,
                         {{"UBY_List", {{"WName", false, "商品报溢删除"}}}},
                         nullptr, nullptr, false, nullptr, nullptr, false};
    // Assembly: the outgoing lines are put back first, then the incoming lines taken out.
    static const Rule cz{"UCZ", "", false, nullptr, nullptr,
                         {{"UCZ_O_List", {{"DName", true, "拆装出库删除"}}},
                          {"UCZ_I_List", {{"WName", false, "拆装入库删除"}}}},
                         nullptr, nullptr, false, nullptr, nullptr, false};
    static const Rule fk{"UFK", "付款单删除", false, nullptr, nullptr, {}, nullptr, nullptr, false,
                         "theFK", &TfrmDM::YF_Up, false};
    static const Rule sk{"USK", "收款单删除", false, nullptr, nullptr, {}, nullptr, nullptr, false,
                         "theSK", &TfrmDM::YS_Up, true};
    switch (kind) {
    case BillKind::JH: return jh;
    case BillKind::XS: return xs;
    case BillKind::CG_O: return cgo;
    case BillKind::XS_O: return xso;
    case BillKind::DB: return db;
    case BillKind::BS: return bs;
    case BillKind::BY: return by;
    case BillKind::CZ: return cz;
    case BillKind::FK: return fk;
    case BillKind::SK: return sk;
    }
    return jh;
}

QString s(const char *text) { return QString::fromUtf8(text); }

void undoLines(const Rule &r, const QString &num, const QSqlRecord &header)
{
    for (const LinePass &pass : r.passes) {
        QSqlQuery q = Sql::exec(QStringLiteral("select SID, theCount, thePrice, thePH, theMade, theExpire from %1"
                                               " where theNum=? order by ID")
                                    .arg(s(pass.linesTable)),
                                {num});
        while (q.next()) {
            const qint64 sid = q.value(0).toLongLong();
            const double count = q.value(1).toDouble();
            const double price = q.value(2).toDouble();
            // Batch-kept goods go back to (or out of) the batch the line moved; a line
            // written before its goods were kept by batch, to the batch without a number.
            const StockBatch batch{q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
            for (const Move &m : pass.moves) {
                const QString ware = header.value(s(m.wareColumn)).toString();
                // Goods put back take the goods' cost where the stock row has none; a
                // transfer moves its cost below.
                if (m.up && !pass.transfer)
                    TfrmDM::KC_UpFillingCost(ware, sid, count, batch);
                else if (m.up)
                    TfrmDM::KC_Up(ware, sid, count, batch);
                else
                    TfrmDM::KC_Do(ware, sid, count, batch);
                TfrmDM::SaveSList(s(m.ledgerType), num, ware, sid, m.up ? count : 0, m.up ? 0 : count, price,
                                  batch.number);
            }
            if (pass.transfer)
                TfrmDM::moveCost(header.value(QStringLiteral("WName")).toString(),
                                 header.value(QStringLiteral("DName")).toString(), sid, count);
        }
    }
}

void undoSettlement(const Rule &r, const QString &num)
{
    QSqlQuery q = Sql::exec(QStringLiteral("select theMoney, AName, %1 from %2 where theNum=? order by ID")
                                .arg(s(r.settlePerson), s(r.settleTable)),
                            {num});
    while (q.next()) {
        const double amount = q.value(0).toDouble();
        TfrmDM::SaveList(s(r.flowType), num, r.settleOut ? 0 : amount, r.settleOut ? amount : 0,
                         q.value(1).toString(), q.value(2).toString(), myUserName);
    }
}

} // namespace

namespace BillDeletion {

QString question() { return QStringLiteral("确认要删除吗？该删除将不可恢复！"); }
QString caption() { return QStringLiteral("删除"); }

bool allowed() { return myD != QStringLiteral("否"); }

bool remove(BillKind kind, const QString &billNum)
{
    const Rule &r = rule(kind);
    const QString table = s(r.table);
    TransactionGuard guard;
    // The flag is set only where it is not set yet: a second deletion changes no row and
    // so reverses nothing.
    QSqlQuery flag = Sql::exec(
        QStringLiteral("update %1 Set theDel='是' where theNum=? and coalesce(theDel,'')<>'是'").arg(table), {billNum});
    if (flag.numRowsAffected() < 1)
        return false;
    QSqlRecord header;
    {
        QSqlQuery q = Sql::exec(QStringLiteral("select * from %1 where theNum=?").arg(table), {billNum});
        q.next();
        header = q.record();
    }
    if (r.preStorable && header.value(QStringLiteral("theYC")).toString() == QStringLiteral("是")) {
        guard.commit();
        return true;
    }
    const qint64 unitId = header.value(QStringLiteral("UID")).toLongLong();
    if (r.amountColumn) {
        const double amount = header.value(s(r.amountColumn)).toDouble();
        r.amountBack(unitId, amount);
        TfrmDM::SaveList(s(r.flowType), billNum, r.amountOut ? 0 : amount, r.amountOut ? amount : 0,
                         header.value(QStringLiteral("AName")).toString(),
                         header.value(QStringLiteral("UName")).toString(), myUserName);
    }
    if (r.openColumn) {
        const double open = Sql::money(header.value(s(r.openColumn)).toDouble());
        if (open > 0)
            r.openBack(unitId, open);
    }
    undoLines(r, billNum, header);
    if (r.settleTable)
        undoSettlement(r, billNum);
    guard.commit();
    return true;
}

} // namespace BillDeletion
