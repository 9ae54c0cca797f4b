/*
 * Implements the users' register on RegisterService. kind describes the table, captions and column
 * widths, and listStatement gives the grid its columns. save inserts a new user, the two refusal
 * methods protect the signed-in user, and remove deletes a user together with that user's rights
 * rows. save and remove each run under a TransactionGuard that commits only after every statement
 * has run.
 */
#include "app/user_service.h"
#include "masterdata/field_text.h"
#include "storage/globals.h"
#include "storage/password_hash.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

const RegisterKind &UserService::kind()
{
    static const RegisterKind k{QStringLiteral("SUser"), QStringLiteral("用户管理"),
                                QStringLiteral("用户信息"), QStringLiteral("用户名"),
                                QStringLiteral("用户信息"), false,
                                QStringLiteral("用  户  名："), 120, QSize(490, 400),
                                // The flag columns as narrow as their titles, so the list
                                // fits the window without scrolling sideways.
                                {{QStringLiteral("用户名"), 96}, {QStringLiteral("修改"), 44},
                                 {QStringLiteral("删除"), 44}, {QStringLiteral("导出"), 44},
                                 {QStringLiteral("隐藏成本"), 64}, {QStringLiteral("状态"), 44}}};
    return k;
}

QString UserService::listStatement() const
{
    return QStringLiteral("select theName as 用户名,Remark as 备注,theM as 修改,theD as 删除,theE as 导出,"
                          "theY as 隐藏成本,theState as 状态,ID from SUser");
}

SaveResult UserService::save(const QString &nameText, const QString &remarkText) const
{
    // Both texts go through FieldText::cut with their maximum lengths first, and the empty check
    // applies to the cut name.
    const QString name = FieldText::cut(nameText, NameMax);
    const QString remark = FieldText::cut(remarkText, RemarkMax);
    if (name.isEmpty())
        return SaveResult::refused(FieldText::emptyMessage(m_kind.nameCaption), QStringLiteral("theName"));
    const QString hash = PasswordHash::hash(newUserPassword());   // slow on purpose: outside the transaction
    TransactionGuard guard;
    // The duplicate check runs inside the transaction, just before the insert, so it sees the same
    // data the insert will write into.
    if (Sql::exists(QStringLiteral("select ID from SUser Where theName=?"), {name}))
        return SaveResult::refused(FieldText::existsMessage(m_kind.nameCaption), QStringLiteral("theName"));
    // A new user starts enabled, with 否 for modify, delete and export, an empty cost-hidden flag
    // and empty defaults; UserRights reads the empty theY as false.
    Sql::exec(QStringLiteral("Insert into SUser(theName,thePass,Remark,theState,theM,theD,theE,theY,"
                             "theCK,theZH,theJSR,theSFKR) Values(?,?,?,?,?,?,?,?,?,?,?,?)"),
              {name, hash, remark, QStringLiteral("启用"), QStringLiteral("否"), QStringLiteral("否"),
               QStringLiteral("否"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
               QStringLiteral(""), QStringLiteral("")});
    // The new ID is read back by name, which the duplicate check has just made unique.
    const int id = Sql::scalar(QStringLiteral("select ID from SUser Where theName=?"), {name}).toInt();
    guard.commit();
    return SaveResult::done(QStringLiteral("恭喜！恭喜！ %1 保存成功！").arg(m_kind.savedThing), id);
}

bool UserService::isSignedIn(const QString &name)
{
    return name.compare(myUserName, Qt::CaseInsensitive) == 0;   // names compare without case
}

QString UserService::stateRefusal(const QString &name, const QString &state) const
{
    if (!isSignedIn(name))
        return {};
    // The message follows the requested state: 启用 gets the enable refusal, any other state the
    // disable one.
    return state == QStringLiteral("启用") ? QStringLiteral("不能启用当前登录用户名！")
                                         : QStringLiteral("不能停用当前登录用户名！");
}

QString UserService::deleteRefusal(const QString &name) const
{
    return isSignedIn(name) ? QStringLiteral("不能删除当前登录用户名！") : QString();
}

void UserService::remove(int id) const
{
    TransactionGuard guard;
    // The rights rows are deleted first and the user row last, and all three deletes commit
    // together.
    Sql::exec(QStringLiteral("Delete from SLevel Where UID=?"), {id});
    Sql::exec(QStringLiteral("Delete from SLCK Where UID=?"), {id});
    Sql::exec(QStringLiteral("Delete from SUser Where ID=?"), {id});
    guard.commit();
}
