/*
 * Turns the rows of a spreadsheet table into goods or trading units, written inside one database
 * transaction. Columns finds each expected title's column once, so cells are read by title in any
 * column order. ShopImport::run works in two passes. The first parses and checks every row and
 * returns on the first bad one before anything is written. The second, under a TransactionGuard,
 * either adds stock to existing goods with the same code or creates a new item with its category,
 * units, level prices and batch keeping. UnitsImport::run writes row by row in its transaction and
 * stops at the first row without a name. Both refresh the table statistics after committing.
 */
#include "masterdata/sheet_import.h"
#include "masterdata/field_text.h"
#include "masterdata/goods_service.h"
#include "masterdata/name_pinyin.h"
#include "masterdata/units_service.h"
#include "posting/bill_numbering.h"
#include "posting/tfrm_dm.h"
#include "storage/database.h"
#include "storage/dialect.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QDir>
#include <QHash>

namespace {
const QString hintHead = QStringLiteral("打开的EXCEL文件的底部一定是Sheet1，表格头部顺序为");

// Progress is reported every this many rows.
constexpr int progressStep = 200;

// The columns of a row, found once by title.
class Columns
{
public:
    // Each title is looked up in the table once here, so later reads by title cost a hash lookup.
    // A title missing from the sheet is stored with whatever column() returns for it; checkOpened
    // treats a negative value as missing.
    Columns(const SheetTable &t, const QStringList &titles) : m_table(t)
    {
        for (const QString &title : titles)
            m_index.insert(title, t.column(title));
    }
    // A title not passed to the constructor is looked up as column -1.
    QString text(int row, const QString &title) const { return m_table.cell(row, m_index.value(title, -1)); }
    // The cell text is cut by FieldText::cutBytes to the given limit. Each caller passes the width
    // of its column's field, for example 50 for a goods name and 16 for a code.
    QString cut(int row, const QString &title, int bytes) const
    {
        return FieldText::cutBytes(text(row, title), bytes);
    }

private:
    const SheetTable &m_table;
    QHash<QString, int> m_index;
};

// Column titles of a goods file; titles() lists them in this order for the hint.
const QString tCode = QStringLiteral("商品编码"), tType = QStringLiteral("商品分类"), tName = QStringLiteral("商品名称"),
              tSpec = QStringLiteral("规格型号"), tCS1 = QStringLiteral("参数一"), tCS2 = QStringLiteral("参数二"),
              tCS3 = QStringLiteral("参数三"), tUnit = QStringLiteral("单位"), tJH = QStringLiteral("采购单价"),
              tXS = QStringLiteral("销售单价"), tQty = QStringLiteral("库存数量"), tSupplier = QStringLiteral("供应商"),
              tRemark = QStringLiteral("备注");
// Column titles of a trading-unit file.
const QString uType = QStringLiteral("单位类型"), uName = QStringLiteral("单位名称"), uContact = QStringLiteral("联系人"),
              uPhone = QStringLiteral("联系电话"), uAddress = QStringLiteral("地址");
// Optional member columns of a unit file.
const QString uCard = QStringLiteral("会员卡号"), uLevel = QStringLiteral("价格等级"), uDiscount = QStringLiteral("会员折扣");

// One checked goods row, held between the checking pass and the writing pass.
struct GoodsRow
{
    // The row number the user sees in the sheet: table row r is reported as r + 1, because the
    // title row is sheet row 1.
    int row = 0;
    GoodsInput in;
    QString supplier;
    double purchase = 0, sales = 0, quantity = 0;
    int life = 0;   // shelf life in days of goods kept by batch
};
} // namespace

namespace SheetImport {

// Reports the first problem in this order: an unreadable file, no Sheet1, then every missing title
// joined by "、". An empty string means the table can be imported.
QString checkOpened(const QString &file, const SheetReadResult &read, const QStringList &titles)
{
    if (read.status == SheetReadResult::CannotRead)
        return QStringLiteral("无法打开EXCEL文件 %1：%2").arg(QDir::toNativeSeparators(file), read.reason);
    if (read.status == SheetReadResult::NoSheet)
        return QStringLiteral("EXCEL文件中没有名为 Sheet1 的工作表，请把数据放在 Sheet1 中！");
    QStringList missing;
    for (const QString &t : titles)
        if (read.table.column(t) < 0)
            missing.append(t);
    if (!missing.isEmpty())
        return QStringLiteral("EXCEL文件的表格头部缺少：%1，请确认表格头部！").arg(missing.join(QStringLiteral("、")));
    return {};
}

// Rows below the title row, never negative: an empty table and a table with only the title row
// both give 0.
int dataRows(const SheetTable &table) { return qMax(0, int(table.rows.size()) - 1); }

} // namespace SheetImport

const QStringList &ShopImport::titles()
{
    static const QStringList t = {tCode, tType, tName, tSpec, tCS1, tCS2, tCS3, tUnit, tJH, tXS, tQty, tSupplier, tRemark};
    return t;
}

const QStringList &ShopImport::unitTitles()
{
    // Built once. It holds five single columns, then seven per unit for n = 1..MaxUnits ("单位1",
    // "换算数量1", … "会员价1", then the same ending in 2, and so on), so 5 + 7 × MaxUnits titles.
    static const QStringList t = [] {
        QStringList out = {QStringLiteral("条码"), QStringLiteral("批发价"), QStringLiteral("会员价"),
                           QStringLiteral("批次管理"), QStringLiteral("保质期天数")};
        for (int n = 1; n <= GoodsUnits::MaxUnits; ++n)
            for (const char *title : {"单位", "换算数量", "条码", "采购单价", "销售单价", "批发价", "会员价"})
                out.append(QString::fromUtf8(title) + QString::number(n));
        return out;
    }();
    return t;
}

QString ShopImport::hint() { return hintHead + titles().join(QStringLiteral("、")); }

ImportResult ShopImport::run(const SheetTable &table, bool saveStock, const QString &ware,
                             const ImportProgress &progress)
{
    ImportResult result;
    // The warehouse is checked first, so a missing one is reported before any row is read; field
    // "ware" lets the window focus it.
    if (saveStock && ware.isEmpty()) {
        result.message = QStringLiteral("请选择 仓库名称！");
        result.field = QStringLiteral("ware");
        return result;
    }

    // Every row is read and checked before anything is written.
    const Columns col(table, titles() + unitTitles());
    QList<GoodsRow> rows;
    // r starts at 1 to pass over the title row.
    for (int r = 1; r < table.rows.size(); ++r) {
        GoodsRow g;
        g.row = r + 1;
        g.in.name = col.cut(r, tName, 50);
        // A row without a name is passed over and the rows below it are still read, unlike
        // UnitsImport, which stops there.
        if (g.in.name.isEmpty())
            continue;
        g.in.category = col.cut(r, tType, 20);
        g.in.code = col.cut(r, tCode, 16);
        g.in.spec = col.cut(r, tSpec, 20);
        // The three custom fields and the barcode are taken whole, without a width cut.
        g.in.custom1 = FieldText::text(col.text(r, tCS1));
        g.in.custom2 = FieldText::text(col.text(r, tCS2));
        g.in.custom3 = FieldText::text(col.text(r, tCS3));
        g.in.unit = col.cut(r, tUnit, 10);
        g.in.remark = col.cut(r, tRemark, 100);
        g.supplier = col.cut(r, tSupplier, 50);
        g.in.barcode = col.text(r, QStringLiteral("条码")).trimmed();
        // Optional: "是" (or 1, √, Y) keeps the goods by batch, with its shelf life in days.
        const QString batch = col.text(r, QStringLiteral("批次管理")).trimmed();
        g.in.batch = batch == QStringLiteral("是") || batch == QStringLiteral("1") || batch == QStringLiteral("√")
                     || batch.compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0;
        const QString life = col.text(r, QStringLiteral("保质期天数")).trimmed();
        double lifeDays = 0;
        // The shelf life is checked only for batch-kept rows. Otherwise the cell is ignored and
        // lifeDays stays 0. A non-empty result from FieldText::number is its refusal, and the
        // whole import stops.
        if (g.in.batch && !FieldText::number(life, FieldText::Digits, QStringLiteral("保质期天数"), &lifeDays).isEmpty()) {
            result.message = QStringLiteral("第 %1 行 保质期天数 “%2” 不是有效的天数，没有导入任何数据！").arg(g.row).arg(life);
            return result;
        }
        // Any fraction is dropped by the int conversion.
        g.life = int(lifeDays);
        // A unit whose seven cells are all empty is dropped and later units move up. If unit 2 is
        // blank and unit 3 is filled, unit 3 becomes the second entry in g.in.units.
        for (int n = 1; n <= GoodsUnits::MaxUnits; ++n) {
            const auto cell = [&](const char *title) {
                return col.text(r, QString::fromUtf8(title) + QString::number(n)).trimmed();
            };
            GoodsUnitInput u{cell("单位"), cell("换算数量"), cell("条码"), cell("采购单价"), cell("销售单价"),
                             cell("批发价"), cell("会员价")};
            if (!(u.name + u.factor + u.barcode + u.purchase + u.sales + u.wholesale + u.member).isEmpty())
                g.in.units.append(u);
        }
        g.in.wholesale = col.text(r, QStringLiteral("批发价")).trimmed();
        g.in.member = col.text(r, QStringLiteral("会员价")).trimmed();
        // Level prices are checked in this pass, so a refusal here stops the import before the
        // transaction starts.
        const SaveResult levels = GoodsService::checkLevelPrices(g.in);
        if (!levels.ok) {
            result.message = QStringLiteral("第 %1 行：%2没有导入任何数据！").arg(g.row).arg(levels.message);
            return result;
        }
        // Table of the number columns to parse. The stock quantity is read only when saveStock is
        // set; otherwise g.quantity stays 0 and a bad quantity cell is never looked at.
        const struct
        {
            const QString &title;
            double *value;
            bool used;
        } numbers[] = {{tJH, &g.purchase, true}, {tXS, &g.sales, true}, {tQty, &g.quantity, saveStock}};
        for (const auto &n : numbers) {
            if (!n.used)
                continue;
            const QString text = col.text(r, n.title);
            // A non-empty return is a refusal. The row's own message is shown instead, naming the
            // sheet row, the title and the trimmed cell text.
            if (!FieldText::number(text, FieldText::SignedDecimal, n.title, n.value).isEmpty()) {
                result.message = QStringLiteral("第 %1 行 %2 “%3” 不是有效的数字，没有导入任何数据！")
                                     .arg(g.row)
                                     .arg(n.title, text.trimmed());
                return result;
            }
        }
        rows.append(g);
    }

    TransactionGuard guard;
    // New codes continue the working date's sequence, counted once: each goods item
    // created here is dated the working date and so takes the next number, passing over
    // codes other goods carry (typed by hand), which would add the row to those goods.
    const QString dateCode = BillNumbering::workDateCode();
    // NewSPNum gives a code that begins with dateCode. The digits after that prefix are taken as
    // the sequence number to continue from.
    qint64 nextSequence = BillNumbering::NewSPNum().mid(dateCode.size()).toLongLong();
    QHash<QString, int> discounts;   // by category, without case as the names compare
    for (int i = 0; i < rows.size(); ++i) {
        GoodsRow &g = rows[i];
        // Only rows with no code get a generated one. freeSPSequence moves past numbers already
        // taken, and the code is the date prefix plus the sequence text.
        if (g.in.code.isEmpty()) {
            nextSequence = BillNumbering::freeSPSequence(nextSequence);
            g.in.code = dateCode + BillNumbering::sequenceText(nextSequence);
        }
        // The discount is fetched once per category key and reused for every later row of that
        // category.
        const QString key = Dialect::textKey(g.in.category);
        if (!discounts.contains(key))
            discounts.insert(key, TfrmDM::myRetZK(g.in.category).toInt());

        // Goods are matched by code among rows not marked deleted (theDel='否').
        QSqlQuery found = Sql::exec(QStringLiteral("select ID,theJH from SShop Where (theNum=?) AND (theDel='否')"),
                                    {g.in.code});
        if (found.next()) {
            // Existing goods: only their stock grows, at their own purchase price.
            if (saveStock) {
                const qint64 id = found.value(0).toLongLong();
                // Existing goods are booked at the purchase price read from their own theJH, not
                // at the sheet's price. Their category, units and prices in the sheet are not
                // applied.
                TfrmDM::KC_UpFillingCost(ware, id, g.quantity);
                TfrmDM::SaveSList(QStringLiteral("商品导入"), QStringLiteral(""), ware, id, g.quantity, 0,
                                  found.value(1).toDouble());
            }
        } else {
            // A category missing from SType is created enabled, with discount 100, before the item
            // that refers to it.
            if (!g.in.category.isEmpty()
                && !Sql::exists(QStringLiteral("Select ID from SType Where theName=?"), {g.in.category}))
                Sql::exec(QStringLiteral("Insert InTo SType(theName,theState,Remark,theZK) Values(?,'启用','',100)"),
                          {g.in.category});
            // Units are checked against the database only here, in the writing pass. A refusal
            // returns before commit, with the sheet row named.
            const SaveResult units = GoodsUnits::check(0, g.in.unit, g.in.barcode, g.in.units);
            if (!units.ok) {
                result.message = QStringLiteral("第 %1 行：%2没有导入任何数据！").arg(g.row).arg(units.message);
                return result;
            }
            // Lowest and highest stock come from the global settings myKCMin and myKCMax, not from
            // the sheet.
            const int id = GoodsService::insertItem(g.in, g.purchase, g.sales, myKCMin.toDouble(),
                                                    myKCMax.toDouble(), discounts.value(key), g.supplier);
            GoodsUnits::write(id, g.in.unit, g.in.barcode, g.in.units);
            GoodsService::writeLevelPrices(id, g.in);
            if (g.in.batch)
                GoodsService::setBatchKept(id, true, g.life);
            ++result.created;
            // The sequence is advanced for every created item, whether its code was generated or
            // given in the sheet.
            ++nextSequence;
            if (saveStock) {
                TfrmDM::KC_Up(ware, id, g.quantity);
                TfrmDM::SaveSList(QStringLiteral("商品导入"), QStringLiteral(""), ware, id, g.quantity, 0, g.purchase);
                // After the stock is booked, the warehouse stock row's cost theCB is set to the
                // sheet's purchase price.
                Sql::exec(QStringLiteral("UPDATE UKC SET theCB = ? WHERE (WName = ?) AND (SID = ?)"),
                          {Sql::money(g.purchase), ware, id});
            }
        }
        // Progress counts checked rows, not sheet rows, every 200: with 450 rows it is called at
        // 200 and 400 only.
        if (progress && (i + 1) % progressStep == 0)
            progress(i + 1, int(rows.size()));
    }
    // The commit comes before the statistics refresh, so the planner sees the committed rows.
    guard.commit();
    // Thousands of new rows at once: the planner learns of them now rather than when the
    // program closes.
    Database::refreshStatistics({QStringLiteral("SShop"), QStringLiteral("UKC"), QStringLiteral("SList")});
    result.ok = true;
    result.message = QStringLiteral("成功导入数据 %1 条！").arg(result.created);
    return result;
}

const QStringList &UnitsImport::titles()
{
    static const QStringList t = {uType, uName, uContact, uPhone, uAddress, tRemark};
    return t;
}

const QStringList &UnitsImport::memberTitles()
{
    static const QStringList t = {uCard, uLevel, uDiscount};
    return t;
}

QString UnitsImport::hint() { return hintHead + titles().join(QStringLiteral("、")); }

// No checking pass runs before writing: each row is written as it is read, inside the one
// transaction opened below.
ImportResult UnitsImport::run(const SheetTable &table, const ImportProgress &progress)
{
    ImportResult result;
    const Columns col(table, titles() + memberTitles());
    // Total for the progress callback: rows below the titles.
    const int total = SheetImport::dataRows(table);
    TransactionGuard guard;
    for (int r = 1; r < table.rows.size(); ++r) {
        const QString name = col.cut(r, uName, 50);
        // The first row without a name ends the data: what is above it is imported.
        if (name.isEmpty()) {
            // This early end commits the rows already written and leaves result.message empty. The
            // end of the loop sets a success text instead.
            guard.commit();
            Database::refreshStatistics({QStringLiteral("SUnits")});
            result.ok = true;
            return result;
        }
        const QString contact = col.cut(r, uContact, 20);
        // A row whose name and contact match a unit not marked deleted is skipped and not counted
        // in created.
        if (!Sql::exists(QStringLiteral("select ID from SUnits Where (theName=?) AND (thePro=?) AND (theDel='否')"),
                         {name, contact})) {
            const QString type = col.cut(r, uType, 10);
            // lastInsertId gives the new unit's key, which setMember needs for the member fields.
            const qint64 id = Sql::exec(QStringLiteral("Insert InTo SUnits(theName,thePro,thePho,theAdd,Remark,thePY,theState,theDel,theType) "
                                                       "Values(?,?,?,?,?,?,'启用','否',?)"),
                                        {name, contact, col.cut(r, uPhone, 30), col.cut(r, uAddress, 60), col.cut(r, tRemark, 100),
                                         namePinyin(name), type})
                                  .lastInsertId()
                                  .toLongLong();
            UnitInput member;
            member.card = col.text(r, uCard).trimmed();
            member.level = col.text(r, uLevel).trimmed();
            member.discount = col.text(r, uDiscount).trimmed();
            // Member data is applied only when at least one of card, level or discount is filled.
            if (!(member.card + member.level + member.discount).isEmpty()) {
                const SaveResult m = UnitsService::setMember(int(id), type, member);
                if (!m.ok) {
                    // Returns before commit, with r + 1 as the sheet row number.
                    result.message = QStringLiteral("第 %1 行：%2没有导入任何数据！").arg(r + 1).arg(m.message);
                    return result;
                }
            }
            ++result.created;
        }
        // Here progress counts table rows, so with 450 data rows it is called at rows 200 and 400
        // of the sheet.
        if (progress && r % progressStep == 0)
            progress(r, total);
    }
    guard.commit();
    Database::refreshStatistics({QStringLiteral("SUnits")});
    result.ok = true;
    result.message = QStringLiteral("数据导入 保存成功！");
    return result;
}
