#pragma once
// The text filters every trading-unit list offers, in the order their conditions are
// appended: "单位名称" (name or pinyin initials), "联  系  人", "联系电话", "地        址",
// "备        注", each matched as "contains" and limited to the unit field's length.
class QLineEdit;
class SearchPanel;

struct TfrmUnitFilters
{
    QLineEdit *name = nullptr;
    QLineEdit *contact = nullptr;
    QLineEdit *phone = nullptr;
    QLineEdit *address = nullptr;
    QLineEdit *remark = nullptr;

    static TfrmUnitFilters add(SearchPanel *panel);
};
