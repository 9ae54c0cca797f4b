#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/entry_numbers.h"
#include "bills/entry/entry_save_support.h"
#include "posting/tfrm_dm.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

namespace {

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

} // namespace

EntryCheck PurchaseReceiptService::check(const EntryBill &bill)
{
    if (bill.unitId == 0)
        return EntryCheck::fail(QStringLiteral("供应商不能为空！ 请在供应商处 按回车 选择 供应商！"), QStringLiteral("unit"));
    if (bill.ware.isEmpty())
        return EntryCheck::fail(QStringLiteral("请选择 仓库名称！"), QStringLiteral("ware"));
    if (bill.handler.isEmpty())
        return EntryCheck::fail(QStringLiteral("请选择 经手人！"), QStringLiteral("handler"));
    const EntryLines lines = EntrySave::goodsLines(bill);
    if (lines.isEmpty())
        return EntryCheck::fail(QStringLiteral("商品信息 不能为空！ 请重新选择！"), QStringLiteral("grid"));
    EntryCheck c = EntryNumbers::checkLines(lines, {5, -1, 6, 7});
    if (!c.ok())
        return c;
    if (bill.paid.isEmpty())
        return EntryCheck::fail(QStringLiteral("付款金额 不能为空，请录入 付款金额！"), QStringLiteral("paid"));
    c = EntryNumbers::checkBox(bill.paid, QStringLiteral("付款金额"), QStringLiteral("paid"));
    if (!c.ok())
        return c;
    if (EntrySave::money(bill).outstanding < 0)
        return EntryCheck::fail(QStringLiteral("付款金额 不能大于合计金额，请重新录入 付款金额！"), QStringLiteral("paid"));
    if (bill.method.isEmpty())
        return EntryCheck::fail(QStringLiteral("请选择 付款方式！"), QStringLiteral("method"));
    if (bill.person.isEmpty())
        return EntryCheck::fail(QStringLiteral("请选择 付款人！"), QStringLiteral("person"));
    return EntryCheck::pass();
}

QString PurchaseReceiptService::save(const EntryBill &bill, EntryCheck *refusal)
{
    EntryCheck c = check(bill);
    if (c.ok() && !bill.editNum.isEmpty()
        && !Sql::exists(QStringLiteral("select ID from UJH Where (theNum=?) AND (theYC='是') AND (theDel<>'是')"),
                        {bill.editNum}))
        c = EntryCheck::fail(QStringLiteral("采购入库单 %1 不是可以修改的预存单据！").arg(bill.editNum), QString());
    if (!c.ok()) {
        if (refusal)
            *refusal = c;
        return {};
    }
    const bool posted = !bill.preStore;
    const QString yc = bill.preStore ? kYes : kNo;
    const EntrySave::Money m = EntrySave::money(bill);
    const QString dx = TfrmDM::NumToChar(m.total);

    TransactionGuard guard;
    const QString num = bill.editNum.isEmpty()
                            ? TfrmDM::NewDJNum(QStringLiteral("UJH"), QStringLiteral("CG"), QStringLiteral("-"))
                            : bill.editNum;
    if (bill.editNum.isEmpty()) {
        TfrmDM::mySQL(QStringLiteral("Insert Into UJH(theDate,theNum,UID,theDel,theHJ,theSJ,theYF,AName,WName,UName,"
                                     "IName,Remark,theCount,theDX,MName,myDate,theYC) "
                                     "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                      {myWorkDate, num, bill.unitId, kNo, m.total, m.paid, m.outstanding, bill.method, bill.ware,
                       bill.handler, myUserName, bill.remark, m.quantity, dx, bill.unitName, bill.billDate, yc});
    } else {
        TfrmDM::mySQL(QStringLiteral("Delete from UJH_List Where (theNum = ?)"), {num});
        TfrmDM::mySQL(QStringLiteral("UPDate UJH Set UID=?,theHJ=?,theSJ=?,theYF=?,AName=?,WName=?,UName=?,IName=?,"
                                     "Remark=?,theCount=?,theDX=?,MName=?,myDate=?,theYC=? Where (theNum = ?)"),
                      {bill.unitId, m.total, m.paid, m.outstanding, bill.method, bill.ware, bill.handler, myUserName,
                       bill.remark, m.quantity, dx, bill.unitName, bill.billDate, yc, num});
    }

    int bh = 0;
    for (const EntryLine &l : EntrySave::goodsLines(bill)) {
        const double price = EntrySave::value(l.price);
        const double quantity = EntrySave::value(l.quantity);
        TfrmDM::mySQL(QStringLiteral("insert into UJH_List(theNum,SID,thePrice,theCount,theSum,Remark,theBH) "
                                     "Values(?,?,?,?,?,?,?)"),
                      {num, l.goodsId, price, quantity, EntrySave::value(l.amount), l.remark, ++bh});
        if (posted) {
            TfrmDM::KC_Up(bill.ware, l.goodsId, quantity);
            TfrmDM::SaveSList(QStringLiteral("采购入库"), num, bill.ware, l.goodsId, quantity, 0, price);
        }
        TfrmDM::mySQL(QStringLiteral("Update SShop Set MName=? Where ID=?"), {bill.unitName, l.goodsId});
        if (myJH)
            TfrmDM::mySQL(QStringLiteral("Update SShop Set theJH=? Where ID=?"), {price, l.goodsId});
        TfrmDM::myShopCB(l.goodsId, quantity, bill.ware, price, posted);
    }

    if (posted) {
        if (m.paid != 0)
            TfrmDM::mySQL(QStringLiteral("Insert Into UJH_FK(theNum, theMoney, AName, theFKR, FKDate, Remark) "
                                         "Values (?, ?, ?, ?, ?, '')"),
                          {num, Sql::money(m.paid), bill.method, bill.person, myWorkDate});
        if (m.outstanding != 0)
            TfrmDM::YF_Up(bill.unitId, m.outstanding);
        if (m.paid != 0)
            TfrmDM::SaveList(QStringLiteral("采购入库录入"), num, 0, m.paid, bill.method, bill.person, myUserName);
    }
    guard.commit();
    return num;
}

bool PurchaseReceiptService::load(const QString &billNum, EntryBill *bill)
{
    QSqlQuery h = Sql::exec(QStringLiteral("select myDate as 采购日期,theNum as 单号,theName as 供应商,thePro as 联系人,"
                                           "thePho as 联系电话,theAdd as 地址,AName as 付款方式,WName as 仓库名称,"
                                           "UName as 经手人,UJH.Remark as 备注,UID from UJH INNER JOIN SUnits "
                                           "ON UJH.UID=SUnits.ID Where (theNum = ?)"),
                            {billNum});
    if (!h.next())
        return false;
    EntryBill b;
    b.editNum = billNum;
    b.unitId = h.value(QStringLiteral("UID")).toLongLong();
    b.unitName = h.value(QStringLiteral("供应商")).toString();
    b.contact = h.value(QStringLiteral("联系人")).toString();
    b.phone = h.value(QStringLiteral("联系电话")).toString();
    b.address = h.value(QStringLiteral("地址")).toString();
    b.billDate = h.value(QStringLiteral("采购日期")).toString();
    b.ware = h.value(QStringLiteral("仓库名称")).toString();
    b.handler = h.value(QStringLiteral("经手人")).toString();
    b.method = h.value(QStringLiteral("付款方式")).toString();
    b.remark = h.value(QStringLiteral("备注")).toString();
    b.lines = EntrySave::readLines(
        QStringLiteral("select SShop.theNum as 商品编码,theName as 商品名称,theStand as 规格型号,theUnit as 单位,"
                       "thePrice as 单价,theCount as 数量,theSum as 金额,UJH_List.Remark as 备注,UJH_List.SID as SID "
                       "from UJH_List INNER JOIN SShop ON UJH_List.SID = SShop.ID where UJH_List.theNum=? "
                       "order by UJH_List.theBH"),
        billNum);
    *bill = b;
    return true;
}
