/*
 * Runs the shared list, add, state and delete statements for one RegisterKind, whose table name is
 * spliced into the SQL. Derived registers override the virtual steps.
 */
#include "masterdata/register_service.h"
#include "masterdata/field_text.h"
#include "posting/tfrm_dm.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

QString RegisterService::listStatement() const
{
    // The name column is titled by nameCaption, so list views show the register's own wording.
    return QStringLiteral("select theName as %1,Remark as 备注,theState as 状态,ID from %2")
        .arg(m_kind.nameCaption, m_kind.table);
}

SaveResult RegisterService::save(const QString &nameText, const QString &remarkText) const
{
    // Both texts are cut to their maxima before the empty check.
    const QString name = FieldText::cut(nameText, NameMax);
    const QString remark = FieldText::cut(remarkText, RemarkMax);
    if (name.isEmpty())
        return SaveResult::refused(FieldText::emptyMessage(m_kind.nameCaption), QStringLiteral("theName"));
    TransactionGuard guard;
    // The lookup ignores theState, so a stopped entry still blocks a new one of the same name.
    if (Sql::exists(QStringLiteral("select ID from %1 Where theName=?").arg(m_kind.table), {name}))
        return SaveResult::refused(FieldText::existsMessage(m_kind.nameCaption), QStringLiteral("theName"));
    Sql::exec(QStringLiteral("Insert into %1(theName,Remark,theState) Values(?,?,?)").arg(m_kind.table),
              {name, remark, QStringLiteral("启用")});
    // Commit only after the insert; the refusal above returns without committing.
    guard.commit();
    return SaveResult::done(QStringLiteral("恭喜！恭喜！ %1 保存成功！").arg(m_kind.savedThing));
}

void RegisterService::setState(int id, const QString &state) const
{
    TfrmDM::myState(m_kind.table, state, id);
}

// The base register allows every state switch.
QString RegisterService::stateRefusal(const QString &, const QString &) const { return {}; }

QString RegisterService::deleteRefusal(const QString &name) const
{
    // Stock rows in UKC are matched by warehouse name, not ID.
    if (m_kind.refuseWithStock && Sql::exists(QStringLiteral("Select ID from UKC Where (WName = ?)"), {FieldText::text(name)}))
        return QStringLiteral("该仓库有商品库存，不能删除！");
    return {};
}

void RegisterService::remove(int id) const
{
    // Deletes by ID alone; deleteRefusal is a separate call.
    Sql::exec(QStringLiteral("Delete from %1 Where ID=?").arg(m_kind.table), {id});
}

QString RegisterService::deleteQuestion() { return QStringLiteral("确认要删除吗？该删除将不可恢复！"); }
