#pragma once
// Payable and receivable balances of the trading units (SUnits) and the fund-flow log (UList).
#include <QString>
#include <QtGlobal>

class BalancePosting
{
public:
    static void SaveList(const QString &type, const QString &billNum, double moneyIn,
                         double moneyOut, const QString &method, const QString &person,
                         const QString &enteredBy);
    static void YF_Up(qint64 unitId, double amount);
    static void YF_Do(qint64 unitId, double amount);
    static void YS_Up(qint64 unitId, double amount);
    static void YS_Do(qint64 unitId, double amount);
};
