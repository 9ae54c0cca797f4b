#pragma once
// Bills of every type written straight into the test database, and helpers that read
// printed PDFs back as text (pdftotext) and pictures (pdftoppm).
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

#include "storage/sql.h"
#include "storage/unit_openings.h"

namespace PrintFixture {

inline qint64 insert(const QString &statement, const QVariantList &values)
{
    return Sql::exec(statement, values).lastInsertId().toLongLong();
}

inline qint64 addUnit(const QString &name, double ys, double yf)
{
    const qint64 id = insert(QStringLiteral("insert into SUnits(theName,thePro,thePho,theAdd,theType,theYS,theYF,theState,theDel) "
                                            "values(?,?,?,?,?,?,?,'启用','否')"),
                             {name, QStringLiteral("张三"), QStringLiteral("13800001111"), QStringLiteral("北京路1号"),
                              QStringLiteral("两者皆是"), ys, yf});
    UnitOpenings::record(id, ys, yf);
    return id;
}

inline qint64 addGoods(const QString &code, const QString &name, double salesPrice, bool deleted = false)
{
    return insert(QStringLiteral("insert into SShop(theNum,theName,theType,theStand,theUnit,theJH,theXS,theCS1,theCS2,theCS3,"
                                 "theState,theDel) values(?,?,?,?,?,?,?,?,?,?,'启用',?)"),
                  {code, name, QStringLiteral("水果"), QStringLiteral("大号"), QStringLiteral("箱"), 5, salesPrice,
                   QStringLiteral("P-") + code.right(2), QStringLiteral("2024-01-02"), QStringLiteral("2025-01-02"),
                   deleted ? QStringLiteral("是") : QStringLiteral("否")});
}

// One goods line; table is the lines table.
inline void addLine(const QString &table, const QString &bill, qint64 sid, double price, double count,
                    double sum, int bh, int zk = -1)
{
    if (zk >= 0)
        insert(QStringLiteral("insert into %1(theNum,SID,thePrice,theCount,theSum,Remark,theBH,theZK) values(?,?,?,?,?,?,?,?)")
                   .arg(table),
               {bill, sid, price, count, sum, QStringLiteral("行备注"), bh, zk});
    else
        insert(QStringLiteral("insert into %1(theNum,SID,thePrice,theCount,theSum,Remark,theBH) values(?,?,?,?,?,?,?)")
                   .arg(table),
               {bill, sid, price, count, sum, QStringLiteral("行备注"), bh});
}

// A trading-unit bill header (UJH, UCG_O, UXS, UXS_O): theYF or theYS by table.
inline void addUnitBill(const QString &table, const QString &bill, qint64 uid, double hj, double sj,
                        double count, const QString &dx, bool deleted = false)
{
    const bool payable = table == QLatin1String("UJH") || table == QLatin1String("UXS_O");
    insert(QStringLiteral("insert into %1(theNum,theDate,myDate,theDel,UName,IName,Remark,WName,UID,MName,AName,"
                          "theHJ,theSJ,%2,theCount,theDX) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
               .arg(table, payable ? QStringLiteral("theYF") : QStringLiteral("theYS")),
           {bill, QStringLiteral("2024-03-05"), QStringLiteral("2024-03-04"),
            deleted ? QStringLiteral("是") : QStringLiteral("否"), QStringLiteral("掌柜"),
            QStringLiteral("系统管理员"), QStringLiteral("单据备注"), QStringLiteral("商品仓库"), uid,
            QStringLiteral("甲公司"), QStringLiteral("现金"), hj, sj, hj - sj, count, dx});
}

// A stock bill header (UDB, UBS, UBY).
inline void addStockBill(const QString &table, const QString &bill, double sum, double count, const QString &dx)
{
    insert(QStringLiteral("insert into %1(theNum,theDate,myDate,theDel,UName,IName,Remark,WName,theSum,theCount,theDX%2) "
                          "values(?,?,?,'否',?,?,?,?,?,?,?%3)")
               .arg(table, table == QLatin1String("UDB") ? QStringLiteral(",DName") : QString(),
                    table == QLatin1String("UDB") ? QStringLiteral(",?") : QString()),
           QVariantList{bill, QStringLiteral("2024-03-05"), QStringLiteral("2024-03-04"), QStringLiteral("掌柜"),
                        QStringLiteral("系统管理员"), QStringLiteral("单据备注"), QStringLiteral("商品仓库"), sum,
                        count, dx}
               + (table == QLatin1String("UDB") ? QVariantList{QStringLiteral("二号仓库")} : QVariantList{}));
}

// A payment (UFK) or receipt (USK) bill.
inline void addMoneyBill(const QString &table, const QString &bill, qint64 uid, double amount, const QString &dx)
{
    insert(QStringLiteral("insert into %1(theNum,theDate,myDate,theDel,UName,IName,Remark,UID,MName,AName,%2,theDX) "
                          "values(?,?,?,'否',?,?,?,?,?,?,?,?)")
               .arg(table, table == QLatin1String("UFK") ? QStringLiteral("theFK") : QStringLiteral("theSK")),
           {bill, QStringLiteral("2024-03-05"), QStringLiteral("2024-03-04"), QStringLiteral("掌柜"),
            QStringLiteral("系统管理员"), QStringLiteral("单据备注"), uid, QStringLiteral("甲公司"),
            QStringLiteral("银行"), amount, dx});
}

inline void addSettlement(const QString &table, const QString &bill, double money, const QString &date)
{
    const bool paid = table.endsWith(QLatin1String("_FK"));
    insert(QStringLiteral("insert into %1(theNum,theMoney,AName,%2,%3,Remark) values(?,?,?,?,?,?)")
               .arg(table, paid ? QStringLiteral("theFKR") : QStringLiteral("theSKR"),
                    paid ? QStringLiteral("FKDate") : QStringLiteral("SKDate")),
           {bill, money, QStringLiteral("现金"), QStringLiteral("掌柜"), date, QStringLiteral("结算备注")});
}

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Qt writes the PDF text map of a CJK font from the lowest code point that shares a glyph,
// so with Noto CJK some ideographs read back as their radical twins (人 as U+2F08, 页 as
// U+2EDA); the page shows the right glyphs. Map those code points back before comparing.
inline QString unRadical(const QString &text)
{
    static const QHash<QChar, QChar> supplement = {
        {QChar(0x2F3E), QChar(0x6237)},   // 户 (its radical twin would read back as 戶)
        {QChar(0x2EDA), QChar(0x9875)},   // 页
        {QChar(0x2ED3), QChar(0x957F)},   // 长
        {QChar(0x2ED4), QChar(0x95E8)},   // 门
        {QChar(0x2EC4), QChar(0x897F)},   // 西
        {QChar(0x2EC5), QChar(0x89C1)},   // 见
        {QChar(0x2EC6), QChar(0x89D2)},   // 角
        {QChar(0x2EC9), QChar(0x8D1D)},   // 贝
        {QChar(0x2ECB), QChar(0x8F66)},   // 车
        {QChar(0x2EDB), QChar(0x98CE)},   // 风
        {QChar(0x2EDC), QChar(0x98DE)},   // 飞
        {QChar(0x2EE2), QChar(0x9A6C)},   // 马
        {QChar(0x2EE4), QChar(0x9E1F)},   // 鸟
        {QChar(0x2EE9), QChar(0x9EC4)},   // 黄
        {QChar(0x2EEC), QChar(0x9F50)},   // 齐
    };
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (supplement.contains(c))
            out += supplement.value(c);
        else if (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF)
            out += QString(c).normalized(QString::NormalizationForm_KC);
        else
            out += c;
    }
    return out;
}

// Text of a PDF (or of one page) with the physical layout kept, so a table row stays one line.
inline QString pdfText(const QString &file, int page = 0)
{
    QStringList args = {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << file << QStringLiteral("-");
    return unRadical(run(QStringLiteral("pdftotext"), args));
}

inline int pdfPages(const QString &file)
{
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace PrintFixture
