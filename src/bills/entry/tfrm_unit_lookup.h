#pragma once
// The trading-unit lookup of the bill windows, run by Enter or a double-click in a unit
// box: one matching unit is taken at once, several are offered in the lookup dialog, and
// none opens the unit quick-add. The opener receives the unit through its targets, by its
// mode tag. (A file of the window library: it opens dialogs.)
#include "bills/entry/lookup_modes.h"

class NewUnitsTarget;
class QWidget;
class UnitPickTarget;

namespace UnitLookup {

// Texts the quick-add starts with (empty: a blank quick-add).
struct Prefill
{
    QString name, contact, phone, address;
};

// A database error is shown through the message layer.
template <class Target>
void find(QWidget *parent, const QString &modeTag, const LookupStatement &statement, Target *target,
          const Prefill &prefill = {});

void find(QWidget *parent, const QString &modeTag, const LookupStatement &statement, UnitPickTarget *pick,
          NewUnitsTarget *add, const Prefill &prefill);

template <class Target>
void find(QWidget *parent, const QString &modeTag, const LookupStatement &statement, Target *target,
          const Prefill &prefill)
{
    find(parent, modeTag, statement, static_cast<UnitPickTarget *>(target), static_cast<NewUnitsTarget *>(target),
         prefill);
}

} // namespace UnitLookup
