/*
 * Adds the goods search fields to a SearchPanel. Each field carries the SQL condition, starting
 * with " AND", that it adds when filled, with its own limit on length. The afterCode callback lets
 * a caller insert its own field right after the code field.
 */
#include "masterdata/tfrm_goods_filters.h"
#include "masterdata/goods_service.h"
#include "ui/like_pattern.h"
#include "ui/search_panel.h"

namespace {
// Wraps LikePattern's condition for the column as " AND (…)".
QString contains(const QString &column)
{
    return QStringLiteral(" AND (%1)").arg(LikePattern::contains(column));
}
} // namespace

TfrmGoodsFilters TfrmGoodsFilters::add(SearchPanel *s, const std::function<void()> &afterCode)
{
    TfrmGoodsFilters f;
    f.code = s->addText(QStringLiteral("商品编码"), contains(QStringLiteral("theNum")), SearchPanel::Contains,
                        GoodsService::CodeMax);
    if (afterCode)
        afterCode();
    // The name field matches either the goods name or its pinyin column thePY.
    f.name = s->addText(QStringLiteral("商品名称"),
                        QStringLiteral(" AND (%1 OR %2)")
                            .arg(LikePattern::contains(QStringLiteral("theName")),
                                 LikePattern::contains(QStringLiteral("thePY"))),
                        SearchPanel::Contains, GoodsService::NameMax);
    f.spec = s->addText(QStringLiteral("规格型号"), contains(QStringLiteral("theStand")), SearchPanel::Contains,
                        GoodsService::SpecMax);
    f.unit = s->addText(QStringLiteral("单        位"), contains(QStringLiteral("theUnit")), SearchPanel::Contains,
                        GoodsService::UnitMax);
    f.remark = s->addText(QStringLiteral("备        注"), contains(QStringLiteral("Remark")), SearchPanel::Contains,
                          GoodsService::RemarkMax);
    return f;
}
