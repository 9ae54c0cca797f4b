/*
 * Validates and writes goods categories in SType, and pushes a category's sales discount and stock
 * alarm limits onto the SShop goods whose theType text equals the category name. Typed texts are
 * cut to field length and checked with FieldText before anything is written, and each refusal
 * names the field key the dialog can focus. save and setDiscount each run inside a
 * TransactionGuard, so that the duplicate test and the insert, or the two discount updates, go
 * through together. checkDiscount is shared with GoodsService::setDiscount.
 */
#include "masterdata/category_service.h"
#include "masterdata/field_text.h"
#include "posting/tfrm_dm.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

namespace {
// Caption used in every discount refusal message.
const QString kDiscount = QStringLiteral("销售折扣");
}

QString CategoryService::listStatement()
{
    return QStringLiteral("select theName as 商品分类,theZK as 销售折扣,Remark as 备注,theState as 状态,ID from SType");
}

QString CategoryService::discountSaved() { return QStringLiteral("商品分类折扣 修改 保存成功！"); }

SaveResult CategoryService::checkDiscount(const QString &discount, int *value)
{
    // Refused here when blank, because FieldText::number would otherwise read an empty text as 0
    // and let it through.
    const QString t = discount.trimmed();
    if (t.isEmpty())
        return SaveResult::refused(FieldText::emptyMessage(kDiscount), QStringLiteral("theZK"));
    double v = 0;
    const QString m = FieldText::number(t, FieldText::Digits, kDiscount, &v);
    if (!m.isEmpty())
        return SaveResult::refused(m, QStringLiteral("theZK"));
    // Length is tested after the digits test and counts leading zeros: "100" passes, "1000" is
    // refused, and so is "0050" although its value is 50.
    if (t.size() > DiscountMax)
        return SaveResult::refused(QStringLiteral("销售折扣 最多三位数字，请重新录入！"), QStringLiteral("theZK"));
    *value = int(v);
    return SaveResult::done();
}

SaveResult CategoryService::save(const QString &nameText, const QString &remarkText, const QString &discount)
{
    // The name is cut but not trimmed, so a name made only of blanks is not empty here.
    const QString name = FieldText::cut(nameText, NameMax);
    const QString remark = FieldText::cut(remarkText, RemarkMax);
    if (name.isEmpty())
        return SaveResult::refused(FieldText::emptyMessage(QStringLiteral("商品分类")), QStringLiteral("theName"));
    int zk = 0;
    SaveResult r = checkDiscount(discount, &zk);
    if (!r.ok)
        return r;
    // The duplicate test and the insert run in one transaction; a refusal returns before commit.
    TransactionGuard guard;
    if (Sql::exists(QStringLiteral("select ID from SType Where theName=?"), {name}))
        return SaveResult::refused(FieldText::existsMessage(QStringLiteral("商品分类")), QStringLiteral("theName"));
    // New categories always start enabled ('启用').
    Sql::exec(QStringLiteral("Insert into SType(theName,Remark,theState,theZK) Values(?,?,'启用',?)"), {name, remark, zk});
    guard.commit();
    return SaveResult::done(QStringLiteral("恭喜！恭喜！ 商品分类信息 保存成功！"));
}

void CategoryService::setState(int id, const QString &state) { TfrmDM::myState(QStringLiteral("SType"), state, id); }

bool CategoryService::hasGoods(const QString &name)
{
    // Only live goods (theDel='否') count; FieldText::text turns a null name into an empty text, so
    // the test compares against '' rather than NULL.
    return Sql::exists(QStringLiteral("Select ID from SShop Where (theType = ?) AND (theDel='否')"), {FieldText::text(name)});
}

void CategoryService::remove(int id) { Sql::exec(QStringLiteral("Delete from SType Where ID=?"), {id}); }

SaveResult CategoryService::setDiscount(int id, const QString &name, const QString &discount)
{
    int zk = 0;
    SaveResult r = checkDiscount(discount, &zk);
    if (!r.ok)
        return r;
    TransactionGuard guard;
    Sql::exec(QStringLiteral("UPDATE SType SET theZK=? WHERE (ID=?)"), {zk, id});
    // Goods are matched by category name with no theDel filter, so deleted goods get the new
    // discount too.
    Sql::exec(QStringLiteral("UPDATE SShop SET theZK=? WHERE (theType=?)"), {zk, FieldText::text(name)});
    guard.commit();
    return SaveResult::done(discountSaved());
}

SaveResult CategoryService::setAlarmLimits(const QString &name, const QString &lowest, const QString &highest)
{
    double lo = 0, hi = 0;
    // Empty limits mean 0, and a leading "-" is accepted; the lowest limit is checked first.
    QString m = FieldText::number(lowest, FieldText::SignedDecimal, QStringLiteral("最低库存"), &lo);
    if (!m.isEmpty())
        return SaveResult::refused(m, QStringLiteral("theKCMin"));
    m = FieldText::number(highest, FieldText::SignedDecimal, QStringLiteral("最高库存"), &hi);
    if (!m.isEmpty())
        return SaveResult::refused(m, QStringLiteral("theKCMax"));
    // A single update with no transaction of its own; deleted goods of the category are included.
    Sql::exec(QStringLiteral("Update SShop Set theKCMin=?,theKCMax=? Where theType=?"),
              {Sql::money(lo), Sql::money(hi), FieldText::text(name)});
    return SaveResult::done();
}
