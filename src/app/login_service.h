#pragma once
// Signs a user in: checks the name and password, then fixes for the rest of the run the
// user, the working date, the defaults, the rights flags and the warehouse list.
#include <QDate>
#include <QString>
#include <QStringList>

class LoginService
{
public:
    enum class Focus { None, User, Password };

    struct Result
    {
        bool ok = false;
        QString message;          // shown when !ok
        Focus focus = Focus::None;
        int userId = 0;
        QStringList menuCodes;    // granted MNum codes, ordered by MNum
    };

    // The login button: name as chosen, password as typed, the picked working date.
    // Throws DbError when the database cannot be read.
    static Result login(const QString &userName, const QString &password, const QDate &workDate);

    // Names of the warehouses the user may use, joined by "','" (empty when none).
    static QString warehouseList(int userId);

    static QString emptyUserMessage() { return QStringLiteral("用户名 不能为空，请选择 用户名！"); }
    static QString wrongPasswordMessage() { return QStringLiteral("密码错误，请重新录入密码！"); }
};
