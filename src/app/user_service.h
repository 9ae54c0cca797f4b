#pragma once
// The users' register (用户管理): a register of names whose rows also carry a password hash,
// the four rights flags, and rights and warehouse rows of their own. New users start with
// the password "750913", stored hashed, and no rights.
#include "masterdata/register_service.h"

class UserService : public RegisterService
{
public:
    UserService() : RegisterService(kind()) {}
    static const RegisterKind &kind();
    static QString newUserPassword() { return QStringLiteral("750913"); }

    QString listStatement() const override;
    SaveResult save(const QString &name, const QString &remark) const override;
    // The signed-in user can be neither switched nor deleted.
    QString stateRefusal(const QString &name, const QString &state) const override;
    QString deleteRefusal(const QString &name) const override;
    // The user row with its menu rights and warehouse rights, in one transaction.
    void remove(int id) const override;

private:
    static bool isSignedIn(const QString &name);
};
