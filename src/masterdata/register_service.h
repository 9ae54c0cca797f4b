#pragma once
// Warehouses, payment methods and handlers: list, add, switch state, delete.
// Names are unique per table (stopped entries count); there is no rename. The users'
// register derives from it and adds its own columns, refusals and clean-up.
#include "masterdata/register_kind.h"
#include "masterdata/save_result.h"

class RegisterService
{
public:
    static constexpr int NameMax = 20;
    static constexpr int RemarkMax = 50;

    explicit RegisterService(const RegisterKind &kind) : m_kind(kind) {}
    virtual ~RegisterService() = default;

    virtual QString listStatement() const;     // name, remark, state, ID; table order
    virtual SaveResult save(const QString &name, const QString &remark) const;
    void setState(int id, const QString &state) const;
    // The reason the row's state may not be switched, or empty.
    virtual QString stateRefusal(const QString &name, const QString &state) const;
    // The reason the row may not be deleted, or empty.
    virtual QString deleteRefusal(const QString &name) const;
    virtual void remove(int id) const;

    static QString deleteQuestion();   // "确认要删除吗？该删除将不可恢复！"

protected:
    const RegisterKind &m_kind;
};
