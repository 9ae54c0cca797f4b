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
    Sql::write(QStringLiteral("INSERT INTO UList (theDate, theType, theNum, theIn, theOut, MName,"
                             " UName, IName) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {myWorkDate, type, billNum, Sql::money(moneyIn), Sql::money(moneyOut), method,
               person, enteredBy});
}

namespace {
// Balances are kept to four decimals: one statement adds to the balance and rounds it,
// so that a run of payments leaves no floating-point residue and two workstations
// posting to the same unit at once never lose one of the changes. No row changes when
// the unit does not exist.
void addBalance(const char *column, qint64 unitId, double delta)
{
    const QString col = QString::fromLatin1(column);
    Sql::write(QStringLiteral("UPDATE SUnits SET %1 = round(%1 + ?, 4) WHERE ID = ?").arg(col), {delta, unitId});
}
} // namespace

void TfrmDM::YF_Up(qint64 unitId, double amount) { addBalance("theYF", unitId, amount); }
void TfrmDM::YF_Do(qint64 unitId, double amount) { addBalance("theYF", unitId, -amount); }
void TfrmDM::YS_Up(qint64 unitId, double amount) { addBalance("theYS", unitId, amount); }
void TfrmDM::YS_Do(qint64 unitId, double amount) { addBalance("theYS", unitId, -amount); }
