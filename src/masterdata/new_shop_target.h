#pragma once
// A bill window that opens the goods quick-add implements this to receive the new goods
// item; the window writes it into its current grid line by the mode tag and recomputes
// its totals itself.
#include <QString>

struct NewShop
{
    int id = 0;
    QString code;        // SShop.theNum
    QString name;        // theName
    QString spec;        // theStand
    QString unit;        // theUnit
    QString purchase;    // theJH, as window text
    QString sales;       // theXS, as window text
    QString discount;    // theZK, as window text ("100" when the category has none)
    QString remark;      // Remark
};

class NewShopTarget
{
public:
    virtual ~NewShopTarget() = default;
    // Called once after the quick-add saved; modeTag is the tag the window was opened with.
    virtual void acceptNewShop(const QString &modeTag, const NewShop &goods) = 0;
};
