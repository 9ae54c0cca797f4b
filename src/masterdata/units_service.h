#pragma once
// Trading units (suppliers and customers): save from the entry dialog, quick-add from a
// bill window, state switch and soft delete. The opening balances are written only when
// a unit is created; afterwards only postings and settlements change them.
#include "masterdata/save_result.h"

#include <QString>

struct UnitInput
{
    QString name;       // 50
    QString contact;    // 20
    QString phone;      // 30
    QString address;    // 60
    QString remark;     // 100
    QString type;       // SUType name
    QString receivable; // opening 应收金额, text as typed
    QString payable;    // opening 应付金额
};

class UnitsService
{
public:
    static constexpr int NameMax = 50, ContactMax = 20, PhoneMax = 30, AddressMax = 60,
                         RemarkMax = 100, BalanceMax = 10;

    // id 0: a new unit (duplicate test on name and contact); otherwise the unit to update
    // (balances untouched, no duplicate test).
    static SaveResult save(int id, const UnitInput &input);
    // Quick-add from a bill window: the type follows the mode tag, the name alone must be
    // new among live units. The result carries the new key.
    static SaveResult quickAdd(const QString &modeTag, const UnitInput &input);
    static QString typeForMode(const QString &modeTag);

    static void setState(int id, const QString &state);
    static void remove(int id);        // soft delete

    static QString listStatement(const QString &where);
    static QString viewStatement();    // the read-only card, one ?: the unit key
};
