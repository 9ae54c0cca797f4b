#include "masterdata/units_service.h"
#include "masterdata/field_text.h"
#include "masterdata/name_pinyin.h"
#include "posting/tfrm_dm.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "storage/unit_openings.h"

namespace {
const QString kName = QStringLiteral("theName");

struct CleanUnit
{
    QString name, contact, phone, address, remark, type;
    double receivable = 0, payable = 0;
};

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
    const int id = Sql::scalar(QStringLiteral("select ID from SUnits order by ID desc") + Sql::limit1()).toInt();
    UnitOpenings::record(id, u.receivable, u.payable);
    return id;
}
} // namespace

SaveResult UnitsService::save(int id, const UnitInput &input)
{
    CleanUnit u;
    SaveResult r = clean(input, id == 0, &u);
    if (!r.ok)
        return r;
    const QString saved = QStringLiteral("恭喜！恭喜！ 往来单位信息 保存成功！");
    TransactionGuard guard;
    if (id != 0) {
        Sql::exec(QStringLiteral("Update SUnits Set theName=?,thePro=?,thePho=?,theAdd=?,Remark=?,thePY=?,theType=? Where ID=?"),
                  {u.name, u.contact, u.phone, u.address, u.remark, namePinyin(u.name), u.type, id});
        guard.commit();
        return SaveResult::done(saved, id);
    }
    if (Sql::exists(QStringLiteral("select ID from SUnits Where (theName=?) AND (thePro=?) AND (theDel='否')"),
                    {u.name, u.contact}))
        return SaveResult::refused(FieldText::existsMessage(QStringLiteral("单位名称及联系人")), kName);
    const int newId = insert(u);
    guard.commit();
    return SaveResult::done(saved, newId);
}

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
    SaveResult r = clean(input, true, &u);
    if (!r.ok)
        return r;
    u.type = typeForMode(modeTag);
    TransactionGuard guard;
    if (Sql::exists(QStringLiteral("select ID from SUnits Where (theName=?) AND (theDel='否')"), {u.name}))
        return SaveResult::refused(FieldText::existsMessage(QStringLiteral("单位名称")), kName);
    const int newId = insert(u);
    guard.commit();
    return SaveResult::done({}, newId);
}

void UnitsService::setState(int id, const QString &state) { TfrmDM::myState(QStringLiteral("SUnits"), state, id); }

void UnitsService::remove(int id)
{
    Sql::exec(QStringLiteral("update SUnits Set theDel='是' where ID=?"), {id});
}

QString UnitsService::listStatement(const QString &where)
{
    return QStringLiteral("select theType as 单位类型,theName as 单位名称,thePro as 联系人,thePho as 联系电话,"
                          "theAdd as 地址,Remark as 备注,theState as 状态,thePY,ID,theYS,theYF from SUnits "
                          "Where (theDel='否') %1 order by theType, theName ")
        .arg(where);
}

QString UnitsService::viewStatement()
{
    return QStringLiteral("select theName as 单位名称,thePro as 联系人,thePho as 联系电话,theAdd as 地址,"
                          "Remark as 备注,theYS as 应收金额,theYF as 应付金额 from SUnits Where (ID = ?) ");
}
