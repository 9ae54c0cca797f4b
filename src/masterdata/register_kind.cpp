/*
 * Defines the three register kinds; each is a function-local static built once on first call and
 * returned by reference, which RegisterService keeps.
 */
#include "masterdata/register_kind.h"

const RegisterKind &RegisterKind::ware()
{
    // The last argument is refuseWithStock; only the warehouse register has it set, so only it
    // consults stock before deleting.
    static const RegisterKind k{QStringLiteral("SWare"), QStringLiteral("仓库设置"),
                                QStringLiteral("仓库信息"), QStringLiteral("仓库名称"),
                                QStringLiteral("仓库信息"), true};
    return k;
}

const RegisterKind &RegisterKind::account()
{
    static const RegisterKind k{QStringLiteral("SAccount"), QStringLiteral("收付款方式设置"),
                                QStringLiteral("收付款方式信息"), QStringLiteral("收付款方式"),
                                QStringLiteral("收付款方式"), false};
    return k;
}

const RegisterKind &RegisterKind::staff()
{
    static const RegisterKind k{QStringLiteral("SStaff"), QStringLiteral("经手人管理"),
                                QStringLiteral("经手人信息"), QStringLiteral("经手人姓名"),
                                QStringLiteral("经手人信息"), false};
    return k;
}
