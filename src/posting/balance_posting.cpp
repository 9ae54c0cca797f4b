// Payable and receivable balances of the trading units (SUnits) and the fund-flow log
// (UList): the bodies of these TfrmDM routines, documented in tfrm_dm.h.
#include "posting/tfrm_dm.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

void TfrmDM::SaveList(const QString &type, const QString &billNum, double moneyIn,
                      double moneyOut, const QString &method, const QString &person,
                      const QString &enteredBy)
{
    Sql::exec(QStringLiteral("INSERT INTO UList (theDate, theType, theNum, theIn, theOut, MName,"
                             " UName, IName) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {myWorkDate, type, billNum, Sql::money(moneyIn), Sql::money(moneyOut), method,
               person, enteredBy});
}

namespace {
// Balances are kept to four decimals: the new balance is computed here and written
// rounded, so that a run of payments leaves no floating-point residue. No row changes
// when the unit does not exist.
void addBalance(const char *column, qint64 unitId, double delta)
{
    TransactionGuard guard;
    const QString col = QString::fromLatin1(column);
    const QVariant old = Sql::scalar(QStringLiteral("SELECT %1 FROM SUnits WHERE ID = ?").arg(col), {unitId});
    if (old.isValid()) {
        Sql::exec(QStringLiteral("UPDATE SUnits SET %1 = ? WHERE ID = ?").arg(col),
                  {Sql::money(old.toDouble() + delta), unitId});
    }
    guard.commit();
}
} // namespace

void TfrmDM::YF_Up(qint64 unitId, double amount) { addBalance("theYF", unitId, amount); }
void TfrmDM::YF_Do(qint64 unitId, double amount) { addBalance("theYF", unitId, -amount); }
void TfrmDM::YS_Up(qint64 unitId, double amount) { addBalance("theYS", unitId, amount); }
void TfrmDM::YS_Do(qint64 unitId, double amount) { addBalance("theYS", unitId, -amount); }
