#pragma once
// The print module TfrmDMP: the sales bill with the goods' custom fields and the
// settlement lists of a sales issue or purchase receipt. Preview; errors through Msg.
#include <QString>

class QWidget;

class TfrmDMP
{
public:
    TfrmDMP() = delete;

    static bool PrintOut_XS(const QString &billNum, QWidget *parent = nullptr);  // custom fields
    static bool XSSK(const QString &billNum, QWidget *parent = nullptr);         // 收款 rows of a sales issue
    static bool CGFK(const QString &billNum, QWidget *parent = nullptr);         // 付款 rows of a purchase receipt
};
