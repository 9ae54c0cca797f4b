#pragma once
// A bill window that opens the unit quick-add implements this to receive the new unit.
#include <QString>

struct NewUnit
{
    int id = 0;
    QString name;
    QString contact;
    QString phone;
    QString address;
};

class NewUnitsTarget
{
public:
    virtual ~NewUnitsTarget() = default;
    // Called once after the quick-add saved; modeTag is the tag the window was opened with.
    virtual void acceptNewUnit(const QString &modeTag, const NewUnit &unit) = 0;
};
