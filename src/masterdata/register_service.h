#pragma once
// Warehouses, payment methods and handlers: list, add, switch state, delete.
// Names are unique per table (stopped entries count); there is no rename.
#include "masterdata/register_kind.h"
#include "masterdata/save_result.h"

class RegisterService
{
public:
    static constexpr int NameMax = 20;
    static constexpr int RemarkMax = 50;

    explicit RegisterService(const RegisterKind &kind) : m_kind(kind) {}

    QString listStatement() const;     // name, remark, state, ID; table order
    SaveResult save(const QString &name, const QString &remark) const;
    void setState(int id, const QString &state) const;
    // The reason the row may not be deleted, or empty.
    QString deleteRefusal(const QString &name) const;
    void remove(int id) const;

    static QString deleteQuestion();   // "确认要删除吗？该删除将不可恢复！"

private:
    const RegisterKind &m_kind;
};
