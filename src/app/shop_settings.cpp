/*
 * Reads and writes the single SDept settings row together with the cash drawer's settings. load
 * starts from defaults and overrides them from the first row found. save checks the typed fields
 * one at a time, stops at the first refusal and names its field. It then writes the row, the
 * expiry days and the drawer, and commits the TransactionGuard only after all writes.
 */
#include "app/shop_settings.h"
#include "masterdata/field_text.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

const QStringList &ShopSettings::costMethods()
{
    static const QStringList methods = {QStringLiteral("移动加权平均"), QStringLiteral("先进先出"),
                                        QStringLiteral("后进先出"), QStringLiteral("最高单价"),
                                        QStringLiteral("最低单价"), QStringLiteral("采购单价")};
    return methods;
}

ShopSettings ShopSettings::load()
{
    QSqlQuery q = Sql::exec(QStringLiteral(
        "Select theName,thePhone,theAdd,theGG,theZH,theSW,theT1,theT2,theGS,theTX,theKC,theJH,theXS,theJH1,"
        "theXS1,theCB,theFKC,theKCMin,theKCMax,theCS1,theCS2,theCS3,theCS,theExpDays from SDept"));
    ShopSettings s;
    // The default is set before the row test, so an empty table still yields the default cost
    // method and the struct's "30" days.
    s.cb = costMethods().first();
    if (!q.next())
        return s;
    // Indices follow the select list: 1 to 5 are the footer lines and 19 to 21 are the custom
    // captions.
    const auto text = [&](int i) { return q.value(i).toString(); };
    const auto flag = [&](int i) { return q.value(i).toInt() != 0; };
    s.name = text(0);
    for (int i = 0; i < 5; ++i)
        s.lines[i] = text(1 + i);
    s.t1 = text(6);
    s.t2 = text(7);
    s.gs = text(8);
    s.tx = flag(9);
    s.jh = flag(11);
    s.xs = flag(12);
    s.jh1 = flag(13);
    s.xs1 = flag(14);
    if (costMethods().contains(text(15)))
        s.cb = text(15);
    s.fkc = flag(16);
    s.kcMin = text(17);
    s.kcMax = text(18);
    for (int i = 0; i < 3; ++i)
        s.cs[i] = text(19 + i);
    s.csPrint = flag(22);
    // Zero, negative or non-numeric values read as "30"; a stored 45 gives "45".
    s.expDays = q.value(23).toInt() > 0 ? text(23) : QStringLiteral("30");
    s.drawer = CashDrawerSettings::load();
    return s;
}

namespace {
// A limit must be a number: an empty one is refused too (it has no value to store).
QString limitRefusal(const QString &typed, const QString &caption, double *value)
{
    // Whitespace alone is refused here, before any number parsing.
    if (typed.trimmed().isEmpty())
        return QStringLiteral("%1 不能为空！").arg(caption);
    return FieldText::number(typed, FieldText::Decimal, caption, value);
}
} // namespace

SaveResult ShopSettings::save(const ShopSettings &s)
{
    // The emptiness test runs on the text after cutting it to NameMax.
    const QString name = FieldText::cut(s.name, NameMax);
    if (name.isEmpty())
        return SaveResult::refused(QStringLiteral("本店名称 不能为空！"), QStringLiteral("theName"));
    double kcMin = 0, kcMax = 0;
    QString refusal = limitRefusal(s.kcMin, QStringLiteral("最低库存"), &kcMin);
    if (!refusal.isEmpty())
        return SaveResult::refused(refusal, QStringLiteral("theKCMin"));
    refusal = limitRefusal(s.kcMax, QStringLiteral("最高库存"), &kcMax);
    if (!refusal.isEmpty())
        return SaveResult::refused(refusal, QStringLiteral("theKCMax"));
    double expDays = 0;
    // Only the first ExpDaysMax+1 characters are parsed, and the length test below refuses
    // anything longer than four. For example, "12345" is refused for its length, "0" because it is
    // below 1, and "9999" passes.
    refusal = s.expDays.trimmed().isEmpty()
                  ? QStringLiteral("近效期预警天数 不能为空！")
                  : FieldText::number(s.expDays.trimmed().left(ExpDaysMax + 1), FieldText::Digits,
                                      QStringLiteral("近效期预警天数"), &expDays);
    if (refusal.isEmpty() && (s.expDays.trimmed().size() > ExpDaysMax || expDays < 1))
        refusal = QStringLiteral("近效期预警天数 应为 1 到 9999 天！");
    if (!refusal.isEmpty())
        return SaveResult::refused(refusal, QStringLiteral("theExpDays"));
    refusal = s.drawer.check();
    if (!refusal.isEmpty())
        return SaveResult::refused(refusal, QStringLiteral("drawer"));
    // An unknown cost method is stored as the default instead of being refused.
    const QString cb = costMethods().contains(s.cb) ? s.cb : costMethods().first();
    const auto bit = [](bool on) { return on ? 1 : 0; };

    // The order must match the Update's placeholders, and the Insert reuses the same list. The
    // limits are stored as their parsed numbers, not as the typed text.
    const QVariantList values = {
        name, FieldText::cut(s.lines[0], LineMax), FieldText::cut(s.lines[1], LineMax),
        FieldText::cut(s.lines[2], LineMax), FieldText::cut(s.lines[3], LineMax), FieldText::cut(s.lines[4], LineMax),
        FieldText::text(s.t1), FieldText::text(s.t2), FieldText::text(s.gs), Sql::money(kcMin), Sql::money(kcMax),
        bit(s.tx), bit(s.jh), bit(s.xs), bit(s.jh1), bit(s.xs1), cb, bit(s.fkc),
        FieldText::cut(s.cs[0], CaptionMax), FieldText::cut(s.cs[1], CaptionMax), FieldText::cut(s.cs[2], CaptionMax),
        bit(s.csPrint)};
    TransactionGuard guard;
    // There is no WHERE clause, so every SDept row is updated.
    QSqlQuery q = Sql::exec(QStringLiteral(
        "Update SDept Set theName=?,thePhone=?,theAdd=?,theGG=?,theZH=?,theSW=?,theT1=?,theT2=?,theGS=?,"
        "theKCMin=?,theKCMax=?,theTX=?,theJH=?,theXS=?,theJH1=?,theXS1=?,theCB=?,theFKC=?,theCS1=?,theCS2=?,"
        "theCS3=?,theCS=? "), values);
    // The table holds one row. A database that has lost it gets the row back, so that the
    // save is never reported for settings that were not written.
    if (q.numRowsAffected() < 1)
        Sql::exec(QStringLiteral(
            "Insert into SDept(theName,thePhone,theAdd,theGG,theZH,theSW,theT1,theT2,theGS,theKCMin,theKCMax,"
            "theTX,theJH,theXS,theJH1,theXS1,theCB,theFKC,theCS1,theCS2,theCS3,theCS,theKC) "
            "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)"), values);
    // theExpDays is not among the Insert's columns, so it is written after either path has left a
    // row to update.
    Sql::exec(QStringLiteral("Update SDept Set theExpDays=?"), {int(expDays)});
    s.drawer.save();
    // The commit comes after the drawer's save, so the settings and the drawer are committed
    // together.
    guard.commit();
    return SaveResult::done(QStringLiteral("恭喜！恭喜！ 本店信息 保存成功！"));
}
