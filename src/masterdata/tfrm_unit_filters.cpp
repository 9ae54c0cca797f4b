/*
 * Adds the five text filters of a trading-unit list to a search panel and returns their edits.
 * Each filter carries an SQL fragment of the form " AND (…)", which the panel appends to the
 * list's where clause.
 */
#include "masterdata/tfrm_unit_filters.h"
#include "masterdata/units_service.h"
#include "ui/like_pattern.h"
#include "ui/search_panel.h"

namespace {
// Wraps one column's contains pattern. For example, thePro gives " AND (", then the LikePattern
// text for thePro, then ")".
QString contains(const QString &column)
{
    return QStringLiteral(" AND (%1)").arg(LikePattern::contains(column));
}
} // namespace

TfrmUnitFilters TfrmUnitFilters::add(SearchPanel *s)
{
    TfrmUnitFilters f;
    // The name filter matches either theName or thePY, so one typed text finds a unit by its name
    // or by the pinyin text that UnitsService stores from the name.
    f.name = s->addText(QStringLiteral("单位名称"),
                        QStringLiteral(" AND (%1 OR %2)")
                            .arg(LikePattern::contains(QStringLiteral("theName")),
                                 LikePattern::contains(QStringLiteral("thePY"))),
                        SearchPanel::Contains, UnitsService::NameMax);
    f.contact = s->addText(QStringLiteral("联  系  人"), contains(QStringLiteral("thePro")), SearchPanel::Contains,
                           UnitsService::ContactMax);
    f.phone = s->addText(QStringLiteral("联系电话"), contains(QStringLiteral("thePho")), SearchPanel::Contains,
                         UnitsService::PhoneMax);
    f.address = s->addText(QStringLiteral("地        址"), contains(QStringLiteral("theAdd")), SearchPanel::Contains,
                           UnitsService::AddressMax);
    f.remark = s->addText(QStringLiteral("备        注"), contains(QStringLiteral("Remark")), SearchPanel::Contains,
                          UnitsService::RemarkMax);
    return f;
}
