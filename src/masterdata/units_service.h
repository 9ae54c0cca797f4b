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
    // A customer as a member or with a price level (SMember); all empty: neither.
    QString card;       // 会员卡号, 20
    QString level;      // 价格等级 (PriceLevels::all()); empty: 零售价
    QString discount;   // 会员折扣 percent, 1..100; empty: 100
};

// A member found at the till by card or phone.
struct MemberHit
{
    qint64 unitId = 0;   // 0: none found, or refused (see refusal)
    QString name, card, phone, level;
    int discount = 100;
    QString refusal;     // why a card or phone found cannot be used, or that none was found
};

class UnitsService
{
public:
    static constexpr int NameMax = 50, ContactMax = 20, PhoneMax = 30, AddressMax = 60,
                         RemarkMax = 100, BalanceMax = 10, CardMax = 20;

    // id 0: a new unit (duplicate test on name and contact); otherwise the unit to update
    // (balances untouched, no duplicate test).
    static SaveResult save(int id, const UnitInput &input);
    // Quick-add from a bill window: the type follows the mode tag, the name alone must be
    // new among live units. The result carries the new key.
    static SaveResult quickAdd(const QString &modeTag, const UnitInput &input);
    static QString typeForMode(const QString &modeTag);

    static void setState(int id, const QString &state);
    static void remove(int id);        // soft delete

    // The member whose card number or phone (联系电话) is `key`, the card looked up
    // first. A unit found that is stopped, deleted or no customer is refused, named; so is
    // a phone that several members share (the card is asked for then).
    static MemberHit findMember(const QString &key);
    // The unit's member fields as the window shows them (card, level, discount); empty
    // texts and "100" when it has none.
    static UnitInput memberOf(int id);
    // Gives unit `id` (of unit type `type`) the member fields of `input` in the caller's
    // transaction, checked as save() checks them (the import's way).
    static SaveResult setMember(int id, const QString &type, const UnitInput &input);

    static QString listStatement(const QString &where);
    static QString viewStatement();    // the read-only card, one ?: the unit key
};
