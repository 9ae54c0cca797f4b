#pragma once
// The text filters on the goods' own fields that the goods lists offer: "商品编码", then
// "商品名称" (name or pinyin initials), "规格型号", "单        位" and "备        注", each matched
// as "contains" and limited to the goods field's length.
#include <functional>

class QLineEdit;
class SearchPanel;

struct TfrmGoodsFilters
{
    QLineEdit *code = nullptr;
    QLineEdit *name = nullptr;
    QLineEdit *spec = nullptr;
    QLineEdit *unit = nullptr;
    QLineEdit *remark = nullptr;

    // `afterCode` adds the window's own filters that sit between the code and the name (the
    // goods list's category).
    static TfrmGoodsFilters add(SearchPanel *panel, const std::function<void()> &afterCode = {});
};
