/*
 * Checks and stores trading units and their member data. Input first passes through clean, which
 * cuts the texts to column lengths, requires a name, checks the member fields and, for new units,
 * reads the balances. save and quickAdd then work inside one TransactionGuard: they check for
 * duplicates and write SUnits through insert or an update. Member data lives in a separate SMember
 * table keyed by UID and is rewritten whole by writeMember. findMember looks up a member by card
 * or phone and refuses deleted, stopped and supplier units.
 */
#include "masterdata/units_service.h"
#include "masterdata/field_text.h"
#include "masterdata/name_pinyin.h"
#include "posting/price_levels.h"
#include "posting/tfrm_dm.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "storage/unit_openings.h"

namespace {
const QString kName = QStringLiteral("theName");

// Holds the checked values; the balances stay 0 unless clean reads them.
struct CleanUnit
{
    QString name, contact, phone, address, remark, type;
    double receivable = 0, payable = 0;
    QString card, level;
    int discount = 100;
    // A unit counts as a member once it has a card, a level other than retail, or a discount other
    // than 100; only then does writeMember store a row.
    bool member() const { return !card.isEmpty() || level != PriceLevels::retail() || discount != 100; }
};

// Reads the member fields; a refusal when the level is unknown, the discount no whole
// percent from 1 to 100, or a supplier is given them.
SaveResult cleanMember(const UnitInput &in, CleanUnit *out)
{
    out->card = FieldText::cut(in.card.trimmed(), UnitsService::CardMax);
    // An empty level means retail; any other level must be one of PriceLevels::all.
    out->level = in.level.trimmed().isEmpty() ? PriceLevels::retail() : in.level.trimmed();
    if (!PriceLevels::all().contains(out->level))
        return SaveResult::refused(QStringLiteral("价格等级 “%1” 无效，请重新选择！").arg(out->level), QStringLiteral("theLevel"));
    double zk = 100;
    // An empty discount reads as 100. FieldText::number returns an empty message on success and
    // writes the parsed value into zk.
    QString m = FieldText::number(in.discount.trimmed().isEmpty() ? QStringLiteral("100") : in.discount, FieldText::Digits,
                                  QStringLiteral("会员折扣"), &zk);
    // The range check runs only when parsing succeeded. For example, "0" gives zk 0 and this
    // message, while "100" passes.
    if (m.isEmpty() && (zk < 1 || zk > 100))
        m = QStringLiteral("会员折扣 必须在 1 到 100 之间（100 为不打折），请重新录入！");
    if (!m.isEmpty())
        return SaveResult::refused(m, QStringLiteral("theZK"));
    out->discount = int(zk);
    // The check uses out->type, so callers must set the type before calling: clean copies it from
    // the input, and setMember from its argument.
    if (out->member() && out->type == QStringLiteral("供应商"))
        return SaveResult::refused(QStringLiteral("供应商不能设置会员卡号、价格等级或会员折扣，请把 单位类型 改为 客户 或 两者皆是！"),
                                   QStringLiteral("theType"));
    return SaveResult::done();
}

// Refuses a card another live unit holds (inside the caller's transaction).
SaveResult cardFree(const CleanUnit &u, int id)
{
    // An empty card is never checked, so any number of units can have no card.
    if (u.card.isEmpty())
        return SaveResult::done();
    // Only live holders count, and the unit itself is skipped through m.UID <> id; a new unit
    // passes 0, which skips no one.
    const QVariant holder = Sql::scalar(QStringLiteral("SELECT u.theName FROM SMember m INNER JOIN SUnits u ON u.ID = m.UID"
                                                       " WHERE m.theCard = ? AND m.UID <> ? AND u.theDel = '否'")
                                            + Sql::limit1(),
                                        {u.card, id});
    if (holder.isValid())
        return SaveResult::refused(QStringLiteral("会员卡号 %1 已被往来单位 %2 使用，请重新录入！").arg(u.card, holder.toString()),
                                   QStringLiteral("theCard"));
    return SaveResult::done();
}

void writeMember(int id, const CleanUnit &u)
{
    // The member row is replaced whole: deleted first, then inserted only for a member, so a unit
    // that stops being a member loses its row.
    Sql::exec(QStringLiteral("DELETE FROM SMember WHERE UID = ?"), {id});
    if (u.member())
        Sql::exec(QStringLiteral("INSERT INTO SMember (UID, theCard, theLevel, theZK) VALUES (?, ?, ?, ?)"),
                  {id, u.card, u.level, u.discount});
}

// Cuts the texts and reads the balances; a refusal when a balance is not a number.
SaveResult clean(const UnitInput &in, bool withBalances, CleanUnit *out)
{
    out->name = FieldText::cut(in.name, UnitsService::NameMax);
    out->contact = FieldText::cut(in.contact, UnitsService::ContactMax);
    out->phone = FieldText::cut(in.phone, UnitsService::PhoneMax);
    out->address = FieldText::cut(in.address, UnitsService::AddressMax);
    out->remark = FieldText::cut(in.remark, UnitsService::RemarkMax);
    out->type = FieldText::text(in.type);
    if (out->name.isEmpty())
        return SaveResult::refused(FieldText::emptyMessage(QStringLiteral("单位名称")), kName);
    const SaveResult member = cleanMember(in, out);
    if (!member.ok)
        return member;
    // Balances are read only for a new unit; on an edit they stay 0 here and the update never
    // touches theYS or theYF.
    if (withBalances) {
        QString m = FieldText::number(in.receivable, FieldText::Decimal, QStringLiteral("应收金额"), &out->receivable);
        if (!m.isEmpty())
            return SaveResult::refused(m, QStringLiteral("theYS"));
        m = FieldText::number(in.payable, FieldText::Decimal, QStringLiteral("应付金额"), &out->payable);
        if (!m.isEmpty())
            return SaveResult::refused(m, QStringLiteral("theYF"));
    }
    return SaveResult::done();
}

int insert(const CleanUnit &u)
{
    Sql::exec(QStringLiteral("Insert InTo SUnits(theName,thePro,thePho,theAdd,Remark,thePY,theState,theDel,theType,theYS,theYF) "
                             "Values(?,?,?,?,?,?,?,?,?,?,?)"),
              {u.name, u.contact, u.phone, u.address, u.remark, namePinyin(u.name), QStringLiteral("启用"),
               QStringLiteral("否"), u.type, Sql::money(u.receivable), Sql::money(u.payable)});
    // The new ID is taken as the highest ID in SUnits, read within the caller's transaction right
    // after the insert.
    const int id = Sql::scalar(QStringLiteral("select ID from SUnits order by ID desc") + Sql::limit1()).toInt();
    UnitOpenings::record(id, u.receivable, u.payable);
    return id;
}
} // namespace

SaveResult UnitsService::save(int id, const UnitInput &input)
{
    CleanUnit u;
    // id 0 means a new unit, and only then are the balances read.
    SaveResult r = clean(input, id == 0, &u);
    if (!r.ok)
        return r;
    const QString saved = QStringLiteral("恭喜！恭喜！ 往来单位信息 保存成功！");
    // The guard opens before cardFree, so the card check and the writes share one transaction;
    // every refusal below returns before commit.
    TransactionGuard guard;
    r = cardFree(u, id);
    if (!r.ok)
        return r;
    // An edit rewrites the texts, the pinyin and the type, but not the balances, state or deletion
    // mark, and it runs no duplicate-name check.
    if (id != 0) {
        Sql::exec(QStringLiteral("Update SUnits Set theName=?,thePro=?,thePho=?,theAdd=?,Remark=?,thePY=?,theType=? Where ID=?"),
                  {u.name, u.contact, u.phone, u.address, u.remark, namePinyin(u.name), u.type, id});
        writeMember(id, u);
        guard.commit();
        return SaveResult::done(saved, id);
    }
    // A new unit is refused when a live unit already has the same name and the same contact; the
    // same name with a different contact is allowed.
    if (Sql::exists(QStringLiteral("select ID from SUnits Where (theName=?) AND (thePro=?) AND (theDel='否')"),
                    {u.name, u.contact}))
        return SaveResult::refused(FieldText::existsMessage(QStringLiteral("单位名称及联系人")), kName);
    const int newId = insert(u);
    writeMember(newId, u);
    guard.commit();
    return SaveResult::done(saved, newId);
}

// Tags jh, cgth and fk give 供应商, and xs, xsth and sk give 客户; any other tag, the empty one
// included, gives 两者皆是.
QString UnitsService::typeForMode(const QString &modeTag)
{
    if (modeTag == QLatin1String("jh") || modeTag == QLatin1String("cgth") || modeTag == QLatin1String("fk"))
        return QStringLiteral("供应商");
    if (modeTag == QLatin1String("xs") || modeTag == QLatin1String("xsth") || modeTag == QLatin1String("sk"))
        return QStringLiteral("客户");
    return QStringLiteral("两者皆是");
}

SaveResult UnitsService::quickAdd(const QString &modeTag, const UnitInput &input)
{
    CleanUnit u;
    // Unlike save, quickAdd overrides the type after cleaning. It writes no member row and runs no
    // card check.
    SaveResult r = clean(input, true, &u);
    if (!r.ok)
        return r;
    u.type = typeForMode(modeTag);
    TransactionGuard guard;
    // Stricter than save: any live unit with the same name is a refusal, whatever its contact.
    if (Sql::exists(QStringLiteral("select ID from SUnits Where (theName=?) AND (theDel='否')"), {u.name}))
        return SaveResult::refused(FieldText::existsMessage(QStringLiteral("单位名称")), kName);
    const int newId = insert(u);
    guard.commit();
    return SaveResult::done({}, newId);
}

void UnitsService::setState(int id, const QString &state) { TfrmDM::myState(QStringLiteral("SUnits"), state, id); }

void UnitsService::remove(int id)
{
    // A soft delete: the SUnits row and its SMember row both stay, and findMember refuses such a
    // card because of theDel.
    Sql::exec(QStringLiteral("update SUnits Set theDel='是' where ID=?"), {id});
}

QString UnitsService::listStatement(const QString &where)
{
    // %1 takes the filter panel's " AND (…)" fragments after the theDel test. The member columns
    // come from subqueries and are null for units without a member row.
    return QStringLiteral("select theType as 单位类型,theName as 单位名称,thePro as 联系人,thePho as 联系电话,"
                          "theAdd as 地址,Remark as 备注,theState as 状态,"
                          "(SELECT M.theCard FROM SMember M WHERE M.UID = SUnits.ID) as 会员卡号,"
                          "(SELECT M.theLevel FROM SMember M WHERE M.UID = SUnits.ID) as 价格等级,"
                          "(SELECT M.theZK FROM SMember M WHERE M.UID = SUnits.ID) as 会员折扣,"
                          "thePY,ID,theYS,theYF from SUnits "
                          "Where (theDel='否') %1 order by theType, theName ")
        .arg(where);
}

// Checks and writes only the member data for the given unit and type. It opens no transaction of
// its own, and a refusal at either check writes nothing.
SaveResult UnitsService::setMember(int id, const QString &type, const UnitInput &input)
{
    CleanUnit u;
    u.type = type;
    SaveResult r = cleanMember(input, &u);
    if (r.ok)
        r = cardFree(u, id);
    if (r.ok)
        writeMember(id, u);
    return r;
}

UnitInput UnitsService::memberOf(int id)
{
    UnitInput in;
    // These defaults come back when the unit has no member row.
    in.discount = QStringLiteral("100");
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT theCard, theLevel, theZK FROM SMember WHERE UID = ?"), {id});
    if (q.next()) {
        in.card = q.value(0).toString();
        in.level = q.value(1).toString();
        in.discount = QString::number(q.value(2).toInt());
    }
    return in;
}

MemberHit UnitsService::findMember(const QString &keyText)
{
    MemberHit hit;
    // The key is trimmed first, and an empty key is refused before any query.
    const QString key = keyText.trimmed();
    if (key.isEmpty()) {
        hit.refusal = QStringLiteral("请录入 会员卡号 或 手机号！");
        return hit;
    }
    const QString columns = QStringLiteral("SELECT u.ID, u.theName, m.theCard, u.thePho, m.theLevel, m.theZK, u.theState,"
                                           " u.theDel, u.theType FROM SMember m INNER JOIN SUnits u ON u.ID = m.UID");
    // A card is held by one live unit; a deleted unit's card may since have been given again.
    QSqlQuery q = Sql::exec(columns + QStringLiteral(" WHERE m.theCard = ? ORDER BY CASE WHEN u.theDel = '否' THEN 0 ELSE 1 END,"
                                                     " u.ID DESC"),
                            {key});
    // The card lookup comes first. Its rows are ordered live before deleted, then newest ID first,
    // so the first row is the live holder whenever one exists.
    bool byCard = q.next();
    if (!byCard) {
        // The phone fallback considers only live non-supplier units that have a non-empty card.
        q = Sql::exec(columns + QStringLiteral(" WHERE u.thePho = ? AND m.theCard <> '' AND u.theDel = '否'"
                                               " AND u.theType <> '供应商' ORDER BY u.ID"),
                      {key});
        if (!q.next()) {
            hit.refusal = QStringLiteral("没有找到会员卡号或手机号为 “%1” 的会员！").arg(key);
            return hit;
        }
    }
    hit.name = q.value(1).toString();
    hit.card = q.value(2).toString();
    const qint64 id = q.value(0).toLongLong();
    const QString phone = q.value(3).toString(), level = q.value(4).toString();
    // A null theZK reads as 100, no discount.
    const int discount = q.value(5).isNull() ? 100 : q.value(5).toInt();
    const QString state = q.value(6).toString(), deleted = q.value(7).toString(), type = q.value(8).toString();
    // A phone shared by two matching members is refused; a card match never checks for further
    // rows.
    if (!byCard && q.next()) {
        hit.refusal = QStringLiteral("手机号 %1 有多个会员，请刷会员卡或录入会员卡号！").arg(key);
        return hit;
    }
    // A card held only by deleted units lands here, because the card lookup does not filter on
    // theDel.
    if (deleted != QStringLiteral("否"))
        hit.refusal = QStringLiteral("会员卡 %1 的往来单位 %2 已删除，此卡不能使用！").arg(hit.card, hit.name);
    else if (state != QStringLiteral("启用"))
        hit.refusal = QStringLiteral("会员卡 %1 的往来单位 %2 已停用，此卡不能使用！").arg(hit.card, hit.name);
    else if (type == QStringLiteral("供应商"))
        hit.refusal = QStringLiteral("会员卡 %1 的往来单位 %2 不是客户，此卡不能使用！").arg(hit.card, hit.name);
    if (!hit.refusal.isEmpty())
        return hit;
    // The unit ID, phone, level and discount are filled only on success; a refusal carries just
    // the name, the card and the message.
    hit.unitId = id;
    hit.phone = phone;
    hit.level = level;
    hit.discount = discount;
    return hit;
}

QString UnitsService::viewStatement()
{
    // The seven columns are in the order the viewer's fields expect, with the two balances last.
    return QStringLiteral("select theName as 单位名称,thePro as 联系人,thePho as 联系电话,theAdd as 地址,"
                          "Remark as 备注,theYS as 应收金额,theYF as 应付金额 from SUnits Where (ID = ?) ");
}
