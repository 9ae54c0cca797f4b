// Hostile texts in every text field the entry and register windows save: quotes, "%" and
// "_", backslashes, SQL, 300 characters, characters outside the basic plane (𠀀, emoji),
// control characters and blanks at both ends. Each is saved through the service the
// window hands it to, with no SQL error, and read back exactly as typed, cut to the
// field's length where the register cuts it, never inside a character.
#include "app/shop_settings.h"
#include "app/user_service.h"
#include "bills/bill_fixture.h"
#include "bills/entry/assembly_service.h"
#include "bills/entry/money_bill_service.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/return_bill_service.h"
#include "bills/entry/sales_issue_service.h"
#include "bills/entry/settlement_service.h"
#include "bills/entry/stock_bill_service.h"
#include "masterdata/category_service.h"
#include "masterdata/goods_service.h"
#include "masterdata/register_service.h"
#include "masterdata/units_service.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"

#include <QTest>
#include <functional>

using BillFixture::goodsLine;
using BillFixture::tradingBill;

namespace {

// Saves `text` into one field and returns what the database holds for it afterwards.
using Field = std::function<QString(const QString &text)>;

// One saved text field: name labels the data rows, max is the length the text is cut to, and save
// writes a text and reads it back.
struct FieldDef
{
    QString name;
    int max;        // the register's length; 0: kept whole
    Field save;
};

// Returns the first column of the statement's first row as a string; values bind to the
// statement's "?" marks in order.
QString one(const QString &statement, const QVariantList &values = {})
{
    return Sql::scalar(statement, values).toString();
}

// Sets both warehouses and both line lists, so the same bill serves transfer, loss, surplus and
// assembly; assembly takes lines for its out list and linesIn for its in list.
StockBill stockBill(qint64 goods)
{
    StockBill b;
    b.ware = QStringLiteral("商品仓库");
    b.wareIn = QStringLiteral("二号仓库");
    b.handler = QStringLiteral("店小二");
    b.billDate = QStringLiteral("2024-03-05");
    b.lines = {goodsLine(goods)};
    b.linesIn = {goodsLine(goods)};
    return b;
}

} // namespace

// The fields are collected once in initTestCase, and each data row picks one field by its index
// into m_fields.
class TstHostileText : public QObject
{
    Q_OBJECT

    TestDb *m_db = nullptr;
    // The unit and goods ids are set in initTestCase before any field is built; the bill and
    // pinyin lambdas capture this and read them when each row runs.
    qint64 m_unit = 0;
    qint64 m_goods = 0;
    QList<FieldDef> m_fields;

    // Adds a name and a remark field for the ware, account and staff registers, then for users and
    // categories; each save fills the other column with a fixed text.
    void registers()
    {
        for (const RegisterKind *k : {&RegisterKind::ware(), &RegisterKind::account(), &RegisterKind::staff()}) {
            const QString t = k->table;
            const auto read = [t](const char *column) {
                // Sorting by ID descending and appending Sql::limit1() reads back the newest row,
                // which is the one the save just made.
                return one(QStringLiteral("select %1 from %2 order by ID desc").arg(QString::fromLatin1(column), t) + Sql::limit1());
            };
            m_fields.append({t + ".theName", RegisterService::NameMax, [k, read](const QString &s) {
                                 RegisterService(*k).save(s, QStringLiteral("备注"));
                                 return read("theName");
                             }});
            m_fields.append({t + ".Remark", RegisterService::RemarkMax, [k, read](const QString &s) {
                                 RegisterService(*k).save(QStringLiteral("新名称"), s);
                                 return read("Remark");
                             }});
        }
        const auto user = [](const char *column) {
            return one(QStringLiteral("select %1 from SUser order by ID desc").arg(QString::fromLatin1(column)) + Sql::limit1());
        };
        // Users use the register name and remark lengths, so they are cut like the three registers
        // above.
        m_fields.append({"SUser.theName", RegisterService::NameMax, [user](const QString &s) {
                             UserService().save(s, QStringLiteral("备注"));
                             return user("theName");
                         }});
        m_fields.append({"SUser.Remark", RegisterService::RemarkMax, [user](const QString &s) {
                             UserService().save(QStringLiteral("新用户"), s);
                             return user("Remark");
                         }});
        const auto category = [](const char *column) {
            return one(QStringLiteral("select %1 from SType order by ID desc").arg(QString::fromLatin1(column)) + Sql::limit1());
        };
        m_fields.append({"SType.theName", CategoryService::NameMax, [category](const QString &s) {
                             CategoryService::save(s, QStringLiteral("备注"), QStringLiteral("100"));
                             return category("theName");
                         }});
        m_fields.append({"SType.Remark", CategoryService::RemarkMax, [category](const QString &s) {
                             CategoryService::save(QStringLiteral("新分类"), s, QStringLiteral("100"));
                             return category("Remark");
                         }});
    }

    // Adds fields for goods, units and the shop settings; the goods and unit lambdas save a new
    // record and read the column back by the id that the save returns.
    void goods()
    {
        struct G { const char *column; int max; QString GoodsInput::*member; };
        for (const G &g : {G{"theNum", GoodsService::CodeMax, &GoodsInput::code}, G{"theName", GoodsService::NameMax, &GoodsInput::name},
                           G{"theStand", GoodsService::SpecMax, &GoodsInput::spec}, G{"theCS1", GoodsService::CustomMax, &GoodsInput::custom1},
                           G{"theCS2", GoodsService::CustomMax, &GoodsInput::custom2}, G{"theCS3", GoodsService::CustomMax, &GoodsInput::custom3},
                           G{"theUnit", GoodsService::UnitMax, &GoodsInput::unit}, G{"Remark", GoodsService::RemarkMax, &GoodsInput::remark}}) {
            // Each goods save starts from a code, a name and a unit, then overwrites the tested
            // member through the member pointer, so the code, name and unit rows replace these
            // defaults.
            m_fields.append({QStringLiteral("SShop.") + QString::fromLatin1(g.column), g.max, [g](const QString &s) {
                                 GoodsInput in;
                                 in.code = QStringLiteral("C1");
                                 in.name = QStringLiteral("商品");
                                 in.unit = QStringLiteral("个");
                                 in.*g.member = s;
                                 const SaveResult r = GoodsService::save(0, in);
                                 return one(QStringLiteral("select %1 from SShop where ID=?").arg(QString::fromLatin1(g.column)), {r.id});
                             }});
        }
        // Pinyin is set on the goods made in initTestCase, not on a new goods record.
        m_fields.append({"SShop.thePY", GoodsService::PinyinMax, [this](const QString &s) {
                             GoodsService::setPinyin(int(m_goods), s);
                             return one(QStringLiteral("select thePY from SShop where ID=?"), {m_goods});
                         }});
        struct U { const char *column; int max; QString UnitInput::*member; };
        for (const U &u : {U{"theName", UnitsService::NameMax, &UnitInput::name}, U{"thePro", UnitsService::ContactMax, &UnitInput::contact},
                           U{"thePho", UnitsService::PhoneMax, &UnitInput::phone}, U{"theAdd", UnitsService::AddressMax, &UnitInput::address},
                           U{"Remark", UnitsService::RemarkMax, &UnitInput::remark}}) {
            // Each unit save starts from a name and the customer type, then the tested member is
            // overwritten in the same way as for goods.
            m_fields.append({QStringLiteral("SUnits.") + QString::fromLatin1(u.column), u.max, [u](const QString &s) {
                                 UnitInput in;
                                 in.name = QStringLiteral("单位名");
                                 in.type = QStringLiteral("客户");
                                 in.*u.member = s;
                                 const SaveResult r = UnitsService::save(0, in);
                                 return one(QStringLiteral("select %1 from SUnits where ID=?").arg(QString::fromLatin1(u.column)), {r.id});
                             }});
        }
        // Each shop setting is a setter into ShopSettings: lines[0] to lines[4] and cs[0] to cs[2]
        // map to the SDept columns listed beside them.
        struct D { const char *column; int max; std::function<void(ShopSettings &, const QString &)> set; };
        const QList<D> dept = {
            {"theName", ShopSettings::NameMax, [](ShopSettings &s, const QString &t) { s.name = t; }},
            {"thePhone", ShopSettings::LineMax, [](ShopSettings &s, const QString &t) { s.lines[0] = t; }},
            {"theAdd", ShopSettings::LineMax, [](ShopSettings &s, const QString &t) { s.lines[1] = t; }},
            {"theGG", ShopSettings::LineMax, [](ShopSettings &s, const QString &t) { s.lines[2] = t; }},
            {"theZH", ShopSettings::LineMax, [](ShopSettings &s, const QString &t) { s.lines[3] = t; }},
            {"theSW", ShopSettings::LineMax, [](ShopSettings &s, const QString &t) { s.lines[4] = t; }},
            {"theCS1", ShopSettings::CaptionMax, [](ShopSettings &s, const QString &t) { s.cs[0] = t; }},
            {"theCS2", ShopSettings::CaptionMax, [](ShopSettings &s, const QString &t) { s.cs[1] = t; }},
            {"theCS3", ShopSettings::CaptionMax, [](ShopSettings &s, const QString &t) { s.cs[2] = t; }},
        };
        for (const D &d : dept)
            m_fields.append({QStringLiteral("SDept.") + QString::fromLatin1(d.column), d.max, [d](const QString &t) {
                                 // The current settings are loaded, one value is changed and all
                                 // are saved again; the read has no where clause, so it takes the
                                 // first row of SDept.
                                 ShopSettings s = ShopSettings::load();
                                 d.set(s, t);
                                 ShopSettings::save(s);
                                 return one(QStringLiteral("select %1 from SDept").arg(QString::fromLatin1(d.column)));
                             }});
    }

    // The bills keep their texts whole: the windows' boxes set the lengths.
    void bills()
    {
        using Save = std::function<QString(const EntryBill &)>;
        struct T { const char *table; Save save; };
        const QList<T> trading = {
            {"UJH", [](const EntryBill &b) { return PurchaseReceiptService::save(b); }},
            {"UXS", [](const EntryBill &b) { return SalesIssueService::save(b); }},
            {"UCG_O", [](const EntryBill &b) { return ReturnBillService::savePurchase(b, nullptr); }},
            {"UXS_O", [](const EntryBill &b) { return ReturnBillService::saveSales(b, nullptr); }},
        };
        // Each trading bill gives three fields: the header remark, the unit name stored as MName,
        // and one line's remark. Each saves a fresh bill and looks it up by the bill number that
        // the save returns.
        for (const T &t : trading) {
            const QString table = QString::fromLatin1(t.table);
            m_fields.append({table + ".Remark", 0, [this, t, table](const QString &s) {
                                 EntryBill b = tradingBill(m_unit, m_goods);
                                 b.remark = s;
                                 return one(QStringLiteral("select Remark from %1 where theNum=?").arg(table), {t.save(b)});
                             }});
            m_fields.append({table + ".MName", 0, [this, t, table](const QString &s) {
                                 EntryBill b = tradingBill(m_unit, m_goods);
                                 b.unitName = s;
                                 return one(QStringLiteral("select MName from %1 where theNum=?").arg(table), {t.save(b)});
                             }});
            m_fields.append({table + "_List.Remark", 0, [this, t, table](const QString &s) {
                                 EntryBill b = tradingBill(m_unit, m_goods);
                                 b.lines = {goodsLine(m_goods, s)};
                                 return one(QStringLiteral("select Remark from %1_List where theNum=?").arg(table), {t.save(b)});
                             }});
        }
        struct S { const char *table; StockBillService::Kind kind; };
        // Transfer, loss and surplus bills give a header remark and a line remark each, read back
        // from the table and its _List table by bill number.
        for (const S &k : {S{"UDB", StockBillService::Kind::Transfer}, S{"UBS", StockBillService::Kind::Loss},
                           S{"UBY", StockBillService::Kind::Surplus}}) {
            const QString table = QString::fromLatin1(k.table);
            m_fields.append({table + ".Remark", 0, [this, k, table](const QString &s) {
                                 StockBill b = stockBill(m_goods);
                                 b.remark = s;
                                 return one(QStringLiteral("select Remark from %1 where theNum=?").arg(table),
                                            {StockBillService::save(k.kind, b)});
                             }});
            m_fields.append({table + "_List.Remark", 0, [this, k, table](const QString &s) {
                                 StockBill b = stockBill(m_goods);
                                 b.lines = {goodsLine(m_goods, s)};
                                 return one(QStringLiteral("select Remark from %1_List where theNum=?").arg(table),
                                            {StockBillService::save(k.kind, b)});
                             }});
        }
        // Assembly keeps its header remark in UCZ, and its out and in lines in UCZ_O_List and
        // UCZ_I_List.
        m_fields.append({"UCZ.Remark", 0, [this](const QString &s) {
                             StockBill b = stockBill(m_goods);
                             b.remark = s;
                             return one(QStringLiteral("select Remark from UCZ where theNum=?"), {AssemblyService::save(b)});
                         }});
        for (const bool out : {true, false}) {
            const QString lines = out ? QStringLiteral("UCZ_O_List") : QStringLiteral("UCZ_I_List");
            // For the out list the tested line replaces lines; otherwise it replaces linesIn, and
            // each table is read back by the assembly bill's number.
            m_fields.append({lines + ".Remark", 0, [this, lines, out](const QString &s) {
                                 StockBill b = stockBill(m_goods);
                                 if (out)
                                     b.lines = {goodsLine(m_goods, s)};
                                 else
                                     b.linesIn = {goodsLine(m_goods, s)};
                                 return one(QStringLiteral("select Remark from %1 where theNum=?").arg(lines),
                                            {AssemblyService::save(b)});
                             }});
        }
        // Payments go to UFK and receipts to USK; for each, the tested text goes either into the
        // remark or into the unit name, and the other column gets a fixed value.
        for (const bool payment : {true, false}) {
            const QString table = payment ? QStringLiteral("UFK") : QStringLiteral("USK");
            const MoneyBillService::Kind kind = payment ? MoneyBillService::Payment : MoneyBillService::Receipt;
            for (const bool remark : {true, false}) {
                const QString column = remark ? QStringLiteral("Remark") : QStringLiteral("MName");
                m_fields.append({table + "." + column, 0, [this, table, kind, column, remark](const QString &s) {
                                     MoneyBill b;
                                     b.unitId = m_unit;
                                     b.unitName = remark ? QStringLiteral("单位") : s;
                                     b.remark = remark ? s : QString();
                                     b.billDate = QStringLiteral("2024-03-05");
                                     b.handler = QStringLiteral("店小二");
                                     b.amount = QStringLiteral("5");
                                     b.method = QStringLiteral("现金");
                                     return one(QStringLiteral("select %1 from %2 where theNum=?").arg(column, table),
                                                {MoneyBillService::save(kind, b)});
                                 }});
            }
        }
        // The purchase receipt is saved with nothing paid, so it can then be settled by 1 with the
        // tested remark; the settlement row is found by the receipt's number.
        m_fields.append({"UJH_FK.Remark", 0, [this](const QString &s) {
                             EntryBill b = tradingBill(m_unit, m_goods);
                             b.paid = QStringLiteral("0");
                             const QString num = PurchaseReceiptService::save(b);
                             SettlementService::Input in;
                             in.billId = Sql::scalar(QStringLiteral("select ID from UJH where theNum=?"), {num}).toLongLong();
                             in.amount = QStringLiteral("1");
                             in.method = QStringLiteral("现金");
                             in.person = QStringLiteral("掌柜");
                             in.date = QStringLiteral("2024-03-05");
                             in.remark = s;
                             SettlementService::settle(SettlementService::PurchasePayment, in);
                             return one(QStringLiteral("select Remark from UJH_FK where theNum=?"), {num});
                         }});
    }

private slots:
    void initTestCase()
    {
        m_db = new TestDb;
        myFKC = true;
        // The second warehouse is the one stockBill names for wareIn.
        Sql::exec("insert into SWare(theName,Remark,theState) values('二号仓库','','启用')");
        // The unit's type is 两者皆是, so the same unit serves both the purchase and the sales bills.
        m_unit = Sql::exec("insert into SUnits(theName,thePro,thePho,theAdd,thePY,theType,theYS,theYF,theState,theDel)"
                           " values('甲','','','','','两者皆是',0,0,'启用','否')").lastInsertId().toLongLong();
        m_goods = Sql::exec("insert into SShop(theNum,theName,theUnit,theState,theDel) values('G1','货','个','启用','否')")
                      .lastInsertId().toLongLong();
        // Fields are built only after m_unit and m_goods hold their ids.
        registers();
        goods();
        bills();
    }

    // Deletes the database that initTestCase created and that every row has shared.
    void cleanupTestCase() { delete m_db; }

    // Each field gets eight hostile texts, plus one row with an emoji at its length when that
    // length is above 1.
    void field_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // Characters outside the basic plane take two UTF-16 units each, so the 300-character text
        // and the emoji rows test cutting by code units.
        const QList<QPair<const char *, QString>> texts = {
            {"quotes", QStringLiteral("O'Neil \"双\" ''")},
            {"percent and underscore", QStringLiteral("50%_折_%")},
            {"backslash", QStringLiteral("C:\\货\\ \\'")},
            {"statement", QStringLiteral("x'); DELETE FROM SShop; --")},
            {"300 characters", QString(150, QChar(0x8D27)) + QString(150, QLatin1Char('b'))},
            {"outside the basic plane", QStringLiteral("𠀀😀𠀀")},
            {"control characters", QStringLiteral("a\tb\nc\rd") + QChar(1) + QStringLiteral("e")},
            {"blanks at both ends", QStringLiteral("  两端空格  ")},
        };
        for (int i = 0; i < m_fields.size(); ++i) {
            const FieldDef &f = m_fields.at(i);
            for (const auto &[name, text] : texts)
                QTest::addRow("%s %s", qPrintable(f.name), name) << i << text;
            // An emoji that straddles the field's length is dropped whole.
            if (f.max > 1)
                QTest::addRow("%s emoji at the length", qPrintable(f.name))
                    << i << QString(f.max - 1, QLatin1Char('a')) + QStringLiteral("😀z");
        }
    }

    // Each field in a transaction rolled back afterwards, so that names stay free.
    void field()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        const FieldDef &f = m_fields.at(index);
        // The guard stays open across both the save and the read, so the read sees the row that
        // the save just wrote.
        TransactionGuard guard;
        const QString stored = f.save(text);
        // Whole text when max is 0; otherwise the text is cut to max UTF-16 units, and a trailing
        // high surrogate is dropped so no character is split.
        QString expected = text;
        if (f.max > 0) {
            expected = text.left(f.max);
            if (!expected.isEmpty() && expected.back().isHighSurrogate())
                expected.chop(1);
        }
        // Compared exactly, so trimmed blanks, changed quotes, backslashes or control characters,
        // or a wrong cut all fail the row.
        QCOMPARE(stored, expected);
    }
};

QTEST_GUILESS_MAIN(TstHostileText)
#include "tst_hostile_text.moc"
