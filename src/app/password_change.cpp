/*
 * Checks a password change for a signed-in user against the hash stored under the user id, and
 * stores the new password hashed when the old one verifies and the new one differs from it and
 * matches the confirmation.
 */
#include "app/password_change.h"
#include "storage/password_hash.h"
#include "storage/sql.h"

namespace PasswordChange {

Result change(int userId, const QString &oldPassword, const QString &newPassword, const QString &confirm)
{
    const QString stored = Sql::scalar(QStringLiteral("select thePass from SUser Where ID=?"), {userId}).toString();
    if (!PasswordHash::verify(stored, oldPassword))
        return {false, QStringLiteral("原密码 错误，请重新录入！"), Field::Old};
    // The plain texts are compared, so reusing the old password is refused.
    if (newPassword == oldPassword)
        return {false, QStringLiteral("新密码 与 原密码 一样，请重新录入！"), Field::New};
    if (newPassword != confirm)
        return {false, QStringLiteral("新密码 与 确认密码 不一致，请重新录入！"), Field::Confirm};
    // Only a change that passed all three tests reaches the write.
    Sql::exec(QStringLiteral("Update SUser set thePass=? Where ID=?"), {PasswordHash::hash(newPassword), userId});
    return {true, doneMessage(), Field::None};
}

} // namespace PasswordChange
