#pragma once
// A trading unit's opening balances: the receivable and payable it was registered with.
// The unit's row keeps only the running balances (SUnits.theYS / theYF), which every bill,
// payment, settlement and deletion moves; the openings are kept beside it in SUnitsQC, one
// row per unit whose opening is not zero, so that the running balance can be proved
// against "opening + what the postings gave it".
#include <QString>

namespace UnitOpenings {

// Records the opening of a unit just registered (the caller holds the transaction that
// inserts the unit's row). An opening of zero on both sides is not stored.
void record(qint64 unitId, double receivable, double payable);

// The net each unit's payable (payable = true) or receivable got from its bills: a
// posted goods bill its open amount (a deleted one took a positive open amount back and
// left a negative one), a payment or receipt bill its amount, unless deleted. A grouped
// subquery with the columns UID and v, to be joined on the unit's ID.
QString postedNet(bool payable);

// For a file made before the openings were kept: records, for every unit without an
// opening row, its running balance less what the postings gave it, so that books that
// add up today check clean and any later drift shows. The caller holds the transaction.
void deriveMissing();

} // namespace UnitOpenings
