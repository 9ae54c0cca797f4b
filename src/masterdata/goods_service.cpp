/*
 * Saves goods items to SShop, along with their extra units, level prices and batch keeping, and
 * builds the goods list statement. save cuts every text field, checks the numbers and the level
 * prices, and only then opens a transaction. Inside it, the units and barcodes are checked against
 * the database, and the item row, unit rows (GoodsUnits::write), level-price row and batch rows
 * are written before one commit. An update writes only the listed columns, so cost, state,
 * creation date and the delete mark stay as they were. The list statement joins the custom
 * captions, the unit columns and the level prices into one select.
 */
#include "masterdata/goods_service.h"
#include "masterdata/category_service.h"
#include "masterdata/field_text.h"
#include "masterdata/name_pinyin.h"
#include "posting/bill_numbering.h"
#include "posting/tfrm_dm.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <tuple>

namespace {
// The parsed values of the four numeric fields check fills.
struct Numbers
{
    double purchase = 0, sales = 0, stockMin = 0, stockMax = 0;
};

// Refusals come in a fixed order: code, name, unit, then the four numbers in table order, then
// shelf life. The first failure is returned.
SaveResult check(const GoodsInput &in, Numbers *n, int *life)
{
    if (in.code.isEmpty())
        return SaveResult::refused(FieldText::emptyMessage(QStringLiteral("商品编码")), QStringLiteral("theNum"));
    if (in.name.isEmpty())
        return SaveResult::refused(FieldText::emptyMessage(QStringLiteral("商品名称")), QStringLiteral("theName"));
    if (in.unit.isEmpty())
        return SaveResult::refused(FieldText::emptyMessage(QStringLiteral("单位")), QStringLiteral("theUnit"));
    const struct
    {
        const QString &text;
        const char *caption;
        const char *field;
        double *value;
        FieldText::NumberKind kind;
    } numbers[] = {{in.purchase, "采购单价", "theJH", &n->purchase, FieldText::Decimal},
                   {in.sales, "销售单价", "theXS", &n->sales, FieldText::Decimal},
                   // The stock limits are signed, as the category's limit dialog stores them.
                   {in.stockMin, "最低库存", "theKCMin", &n->stockMin, FieldText::SignedDecimal},
                   {in.stockMax, "最高库存", "theKCMax", &n->stockMax, FieldText::SignedDecimal}};
    for (const auto &x : numbers) {
        const QString m = FieldText::number(x.text, x.kind, QString::fromUtf8(x.caption), x.value);
        if (!m.isEmpty())
            return SaveResult::refused(m, QLatin1String(x.field));
    }
    // Only the first LifeMax+1 characters go to the digits test. For example, "123456x" becomes
    // "123456", which passes; the length test below then refuses it because 7 > 5. An empty life
    // becomes 0.
    double days = 0;
    const QString m = FieldText::number(in.life.trimmed().left(GoodsService::LifeMax + 1), FieldText::Digits,
                                        QStringLiteral("保质期天数"), &days);
    if (!m.isEmpty())
        return SaveResult::refused(m, QStringLiteral("theLife"));
    if (in.life.trimmed().size() > GoodsService::LifeMax)
        return SaveResult::refused(QStringLiteral("保质期天数 不能超过 %1 位数字！").arg(GoodsService::LifeMax),
                                   QStringLiteral("theLife"));
    *life = int(days);
    return SaveResult::done();
}

// Every free-text field is cut to its maximum. The category is only made non-null, and the number
// texts and barcodes are left uncut here.
GoodsInput cut(const GoodsInput &in)
{
    GoodsInput o = in;
    o.category = FieldText::text(in.category);
    o.code = FieldText::cut(in.code, GoodsService::CodeMax);
    o.name = FieldText::cut(in.name, GoodsService::NameMax);
    o.spec = FieldText::cut(in.spec, GoodsService::SpecMax);
    o.custom1 = FieldText::cut(in.custom1, GoodsService::CustomMax);
    o.custom2 = FieldText::cut(in.custom2, GoodsService::CustomMax);
    o.custom3 = FieldText::cut(in.custom3, GoodsService::CustomMax);
    o.unit = FieldText::cut(in.unit, GoodsService::UnitMax);
    o.remark = FieldText::cut(in.remark, GoodsService::RemarkMax);
    return o;
}

// Quotes a caption for use as a column alias by doubling any inner quotes: ab"c becomes "ab""c".
// This lets captions with spaces or quotes stay valid SQL.
QString quotedAlias(const QString &caption)
{
    QString c = caption;
    c.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + c + QLatin1Char('"');
}
} // namespace

SaveResult GoodsService::save(int id, const GoodsInput &input)
{
    GoodsInput in = cut(input);
    Numbers n;
    int life = 0;
    SaveResult r = check(in, &n, &life);
    if (!r.ok)
        return r;
    // Level prices are checked before the transaction opens, because this check needs no database.
    r = checkLevelPrices(in);
    if (!r.ok)
        return r;
    TransactionGuard guard;
    // The unit and barcode check runs inside the transaction, so the barcode-holder lookup and the
    // writes see the same state; a refusal returns without commit.
    r = GoodsUnits::check(id, in.unit, in.barcode, in.units);
    if (!r.ok)
        return r;
    // Both new and updated items take the category's current discount, which undoes any per-item
    // discount set with setDiscount.
    const int discount = TfrmDM::myRetZK(in.category).toInt();
    const QString py = namePinyin(in.name);
    if (id != 0) {
        // theCD and thePH are cleared on every update; theCB, theState, theDate and theDel are not
        // in the SET list.
        Sql::exec(QStringLiteral("Update SShop Set theType=?,theName=?,theUnit=?,theJH=?,Remark=?,thePY=?,theNum=?,theXS=?,"
                                 "theStand=?,theKCMin=?,theKCMax=?,theZK=?,theCD='',thePH='',theCS1=?,theCS2=?,theCS3=? "
                                 "Where ID=?"),
                  {in.category, in.name, in.unit, n.purchase, in.remark, py, in.code, n.sales, in.spec,
                   Sql::money(n.stockMin), Sql::money(n.stockMax), discount, in.custom1, in.custom2, in.custom3, id});
        GoodsUnits::write(id, in.unit, in.barcode, in.units);
        writeLevelPrices(id, in);
        // In the update branch, a refused batch change aborts the whole save before commit.
        r = setBatchKept(id, in.batch, life);
        if (!r.ok)
            return r;
        guard.commit();
        return SaveResult::done({}, id);
    }
    // The code shown when the window opened is not reserved: two workstations entering
    // goods at once are shown the same one, and the second to save draws the next free
    // one here, inside the write transaction.
    if (!in.drawnCode.isEmpty() && in.code == in.drawnCode
        && Sql::exists(QStringLiteral("select ID from SShop Where theNum=?"), {in.code}))
        in.code = BillNumbering::FreeSPNum();
    // An item counts as a duplicate only when name, spec, unit, category and code all match a live
    // item. The same code with a different name is not refused here.
    if (Sql::exists(QStringLiteral("select ID from SShop Where (theName=?) AND (theStand=?) AND (theUnit=?) AND (theType=?) "
                                   "AND (theCD='') AND (thePH='') AND (theNum=?) AND (theDel='否')"),
                    {in.name, in.spec, in.unit, in.category, in.code}))
        return SaveResult::refused(FieldText::existsMessage(QStringLiteral("同一商品信息")));
    // Items saved from this dialog carry no supplier (MName is stored as '').
    const int newId = insertItem(in, n.purchase, n.sales, n.stockMin, n.stockMax, discount, {});
    GoodsUnits::write(newId, in.unit, in.barcode, in.units);
    writeLevelPrices(newId, in);
    setBatchKept(newId, in.batch, life);
    guard.commit();
    return SaveResult::done(QStringLiteral("恭喜！恭喜！ 商品信息 保存成功！"), newId);
}

// The cost theCB starts as the purchase price. The item is enabled, not deleted, and dated
// myWorkDate. The key is the driver's lastInsertId.
int GoodsService::insertItem(const GoodsInput &in, double purchase, double sales, double stockMin, double stockMax,
                             int discount, const QString &supplier)
{
    const QSqlQuery q = Sql::exec(
        QStringLiteral("Insert InTo SShop(theType,theName,theUnit,theJH,Remark,thePY,theState,theNum,theDate,theXS,theDel,"
                       "theStand,theCB,theKCMin,theKCMax,theZK,theCD,thePH,MName,theCS1,theCS2,theCS3) "
                       "Values(?,?,?,?,?,?,'启用',?,?,?,'否',?,?,?,?,?,'','',?,?,?,?)"),
        {in.category, in.name, in.unit, purchase, in.remark, namePinyin(in.name), in.code, myWorkDate, sales, in.spec,
         Sql::money(purchase), Sql::money(stockMin), Sql::money(stockMax), discount, FieldText::text(supplier),
         in.custom1, in.custom2, in.custom3});
    return q.lastInsertId().toInt();
}

SaveResult GoodsService::checkLevelPrices(const GoodsInput &in)
{
    double v = 0;
    // Wholesale is checked before member; empty texts pass as 0.
    for (const auto &[text, caption, field] : {std::tuple{&in.wholesale, "批发价", "thePF"}, std::tuple{&in.member, "会员价", "theHY"}}) {
        const QString m = FieldText::number(*text, FieldText::Decimal, QString::fromUtf8(caption), &v);
        if (!m.isEmpty())
            return SaveResult::refused(m, QLatin1String(field));
    }
    return SaveResult::done();
}

void GoodsService::writeLevelPrices(qint64 id, const GoodsInput &in)
{
    // An empty or non-numeric text becomes a NULL typed as double, so the driver binds a typed
    // NULL.
    const auto price = [](const QString &text) {
        double v = 0;
        if (text.trimmed().isEmpty() || !FieldText::number(text, FieldText::Decimal, QString(), &v).isEmpty())
            return QVariant(QMetaType::fromType<double>());
        return QVariant(v);
    };
    const QVariant wholesale = price(in.wholesale), member = price(in.member);
    // The row is always replaced. If neither price is set, no SShopPrice row remains, and
    // levelColumns then yields NULL for both.
    Sql::exec(QStringLiteral("DELETE FROM SShopPrice WHERE SID = ?"), {id});
    if (!wholesale.isNull() || !member.isNull())
        Sql::exec(QStringLiteral("INSERT INTO SShopPrice (SID, thePF, theHY) VALUES (?, ?, ?)"), {id, wholesale, member});
}

SaveResult GoodsService::setBatchKept(int id, bool batch, int life)
{
    TransactionGuard guard;
    // coalesce makes a NULL theBatch count as not kept.
    const bool was = Sql::scalar(QStringLiteral("select coalesce(theBatch, 0) from SShop where ID=?"), {id}).toInt() == 1;
    if (was && !batch) {
        // Only numbered batches with nonzero stock block the change; once allowed, every batch row
        // of the item is deleted, the unnumbered one included.
        if (Sql::exists(QStringLiteral("select ID from UBatch where SID=? and thePH<>'' and theCount<>0"), {id}))
            return SaveResult::refused(QStringLiteral("该商品还有批次库存，不能取消 批次管理！"), QStringLiteral("theBatch"));
        Sql::exec(QStringLiteral("delete from UBatch where SID=?"), {id});
    } else if (!was && batch) {
        // The stock it holds so far has no batch: it becomes the batch without a number,
        // so that the batches of the item add up to its stock from the start.
        Sql::exec(QStringLiteral("insert into UBatch (WName, SID, thePH, theMade, theExpire, theCount)"
                                 " select WName, SID, '', '', '', theCount from UKC where SID=? and theCount<>0"),
                  {id});
    }
    // theLife is stored only while batches are kept; otherwise it is 0.
    Sql::exec(QStringLiteral("update SShop set theBatch=?, theLife=? where ID=?"), {batch ? 1 : 0, batch ? life : 0, id});
    guard.commit();
    return SaveResult::done({}, id);
}

QString GoodsService::newCode() { return BillNumbering::FreeSPNum(); }

void GoodsService::setState(int id, const QString &state) { TfrmDM::myState(QStringLiteral("SShop"), state, id); }

bool GoodsService::hasStock(int id) { return Sql::exists(QStringLiteral("select ID from UKC where SID=?"), {id}); }

void GoodsService::remove(int id) { Sql::exec(QStringLiteral("update SShop Set theDel='是' where ID=?"), {id}); }

// Any n other than 1 or 2 reads the third caption. An unset caption shows as "自定义n".
QString GoodsService::customCaption(int n)
{
    const QString &c = n == 1 ? myCS1 : n == 2 ? myCS2 : myCS3;
    return c.isEmpty() ? QStringLiteral("自定义%1").arg(n) : c;
}

QString GoodsService::listStatement(const QString &where)
{
    // The single multi-argument arg fills %1 to %4 in one pass: custom columns, the where text,
    // unit columns and level columns. The where text follows the theDel filter, so it must be
    // empty or begin with AND.
    return QStringLiteral("select theNum as 商品编码,theType as 商品分类,theName as 商品名称,theStand as 规格型号,"
                          "%1,theUnit as 单位,theJH as 采购单价,theXS as 销售单价,"
                          "theZK as 销售折扣, Remark as 备注,theKCMin as 最低库存,theKCMax as 最高库存,theState as 状态,"
                          "%3,%4,CASE WHEN theBatch = 1 THEN '是' ELSE '' END as 批次管理,"
                          "CASE WHEN theBatch = 1 AND theLife > 0 THEN theLife END as 保质期天数,"
                          "ID,thePY  from SShop Where (theDel='否') %2 order by theType,theName,theUnit")
        .arg(customColumns(), where, GoodsUnits::listColumns(), levelColumns());
}

QString GoodsService::levelColumns()
{
    // Correlated subqueries that give NULL when the item has no SShopPrice row.
    return QStringLiteral("(SELECT P.thePF FROM SShopPrice P WHERE P.SID = SShop.ID) as 批发价,"
                          "(SELECT P.theHY FROM SShopPrice P WHERE P.SID = SShop.ID) as 会员价");
}

QString GoodsService::customColumns()
{
    return QStringLiteral("theCS1 AS %1,theCS2 AS %2,theCS3 AS %3")
        .arg(quotedAlias(customCaption(1)), quotedAlias(customCaption(2)), quotedAlias(customCaption(3)));
}

SaveResult GoodsService::setDiscount(int id, const QString &discount)
{
    int zk = 0;
    SaveResult r = CategoryService::checkDiscount(discount, &zk);
    if (!r.ok)
        return r;
    // Changes only this item. The next save of the item resets it to the category's discount.
    Sql::exec(QStringLiteral("UPDATE SShop SET theZK=? WHERE (ID=?)"), {zk, id});
    return SaveResult::done(CategoryService::discountSaved());
}

SaveResult GoodsService::setPinyin(int id, const QString &codeText)
{
    // Cut to 50 units but not trimmed; only a fully empty code is refused.
    const QString code = FieldText::cut(codeText, PinyinMax);
    if (code.isEmpty())
        return SaveResult::refused(FieldText::emptyMessage(QStringLiteral("拼音码")), QStringLiteral("thePY"));
    Sql::exec(QStringLiteral("Update SShop Set thePY=? Where ID=?"), {code, id});
    return SaveResult::done(QStringLiteral("恭喜！恭喜！ 商品名称拼音码 保存成功！"));
}
