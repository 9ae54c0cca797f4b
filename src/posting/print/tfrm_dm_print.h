#pragma once
// The print routines of the data module TfrmDM: every bill type, the barcode labels and
// the till receipt. They live in the print library because they draw; the data module
// itself stays free of widgets. Each routine fills its data sets for the bill number and
// hands the report to the report engine (preview unless said otherwise). Database errors
// and printer problems are told through Msg; the routines return false then.
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class QWidget;

class TfrmDMPrint
{
public:
    TfrmDMPrint() = delete;

    // Data sets shared by every bill layout: the shop row and the bill-type title.
    static QVariantMap PrintUnit();
    static QString PrintDJ(int id);

    static bool PrintIn_CG(const QString &billNum, QWidget *parent = nullptr);   // 采购入库单
    static bool PrintIn_CT(const QString &billNum, QWidget *parent = nullptr);   // 采购退货单
    static bool PrintIn_FK(const QString &billNum, QWidget *parent = nullptr);   // 付款单
    static bool PrintOut_XS(const QString &billNum, QWidget *parent = nullptr);  // 销售出库单
    // The batch layout of a sales issue, straight to the default printer (no preview);
    // a deleted bill prints the frame without header values.
    static bool PrintOut_XS1(const QString &billNum, QWidget *parent = nullptr);
    static bool PrintOut_XT(const QString &billNum, QWidget *parent = nullptr);  // 销售退货单
    static bool PrintOut_SK(const QString &billNum, QWidget *parent = nullptr);  // 收款单
    static bool PrintBS(const QString &billNum, QWidget *parent = nullptr);      // 商品报损单
    static bool PrintBY(const QString &billNum, QWidget *parent = nullptr);      // 商品报溢单
    static bool PrintDB(const QString &billNum, QWidget *parent = nullptr);      // 商品调拨单
    static bool PrintCZ(const QString &billNum, QWidget *parent = nullptr);      // 商品拆装单
    // Barcode labels of the live goods; condition is appended to the goods filter, e.g.
    // " AND (ID = ?)" with values {id}, or the goods list's current filter.
    // perUnit: a label for each unit with its barcode (BillLayouts::labels).
    static bool PrintTM(const QString &condition = QString(), const QVariantList &values = {},
                        QWidget *parent = nullptr, bool perUnit = false);
    // Till receipt of a sales issue on the default printer.
    static bool myPos_XS(const QString &billNum, QWidget *parent = nullptr);
};
