#pragma once
// Builders of the filter boxes of the bill lists: every condition a fixed fragment with
// "?" placeholders; text is matched as "contains" with LIKE ... ESCAPE, so a %, _ or quote
// typed by the user is a character, never a wildcard or a break in the statement.
#include "bills/manage/bill_list_def.h"

namespace BillFilters {

inline QString contains(const QString &column)
{
    return column + QStringLiteral(" LIKE ? ESCAPE '\\'");
}

// Typed text matched anywhere in `column`.
inline BillFilter text(const QString &caption, const QString &column)
{
    return {caption, BillFilter::Text, QStringLiteral(" AND (%1)").arg(contains(column)), {}};
}

// A goods or unit name: the name or its pinyin initials (`table`.theName, `table`.thePY).
inline BillFilter name(const QString &caption, const QString &table)
{
    return {caption, BillFilter::Text,
            QStringLiteral(" AND (%1 or %2)").arg(contains(table + QStringLiteral(".theName")),
                                                 contains(table + QStringLiteral(".thePY"))),
            {}};
}

// A name chosen in a list, equal to `column`.
inline BillFilter pick(const QString &caption, BillFilter::Input input, const QString &column)
{
    return {caption, input, QStringLiteral(" AND (%1=?)").arg(column), {}};
}

// The bill's own date (`table`.myDate) between the two pickers.
inline BillFilter dates(const QString &caption, const QString &table)
{
    const QString column = table.isEmpty() ? QStringLiteral("myDate") : table + QStringLiteral(".myDate");
    return {caption, BillFilter::Dates, QStringLiteral(" AND (%1 Between ? AND ?)").arg(column), {}};
}

// A box alone that adds `condition` when ticked.
inline BillFilter flag(const QString &caption, const QString &condition)
{
    return {caption, BillFilter::Flag, QStringLiteral(" AND (%1)").arg(condition), {}};
}

} // namespace BillFilters
