#pragma once
// The signed-in user changes the own password: the old one is checked against the hash
// stored for the user (read again by user id), the new one is stored hashed.
#include <QString>

namespace PasswordChange {

enum class Field { None, Old, New, Confirm };

struct Result
{
    bool ok = false;
    QString message;
    Field focus = Field::None;
};

// Throws DbError when the database cannot be read or written.
Result change(int userId, const QString &oldPassword, const QString &newPassword, const QString &confirm);

inline QString doneMessage() { return QStringLiteral("密码修改成功！请重新登录！"); }
inline QString doneCaption() { return QStringLiteral("信息提示"); }

} // namespace PasswordChange
