#pragma once
// Goods categories (SType): add, switch state, delete, and the two settings a category
// hands to all its goods: the sales discount and the stock alarm limits.
#include "masterdata/save_result.h"

#include <QString>

class CategoryService
{
public:
    static constexpr int NameMax = 20, RemarkMax = 50, DiscountMax = 3, LimitMax = 10;

    static QString listStatement();
    static SaveResult save(const QString &name, const QString &remark, const QString &discount);
    static void setState(int id, const QString &state);
    static bool hasGoods(const QString &name);     // live goods of the category
    static void remove(int id);                    // the goods keep their category text

    // The category's discount and that of every goods item of it (deleted ones too).
    static SaveResult setDiscount(int id, const QString &name, const QString &discount);
    // Lowest and highest stock of every goods item of the category (deleted ones too).
    static SaveResult setAlarmLimits(const QString &name, const QString &lowest, const QString &highest);

    static QString discountSaved();                // "商品分类折扣 修改 保存成功！"
    // Checks a discount text: not empty, one to three digits. Empty when fine.
    static SaveResult checkDiscount(const QString &discount, int *value);
};
