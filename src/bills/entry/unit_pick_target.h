#pragma once
// An entry window that opens the trading-unit lookup implements this to receive the pick;
// it fills its unit boxes by the mode tag and moves the focus on.
#include "bills/entry/lookup_modes.h"

class UnitPickTarget
{
public:
    virtual ~UnitPickTarget() = default;
    virtual void acceptUnit(const QString &modeTag, const UnitPick &unit) = 0;
};
