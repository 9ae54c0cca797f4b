/*
 * Builds the till receipt of one sales bill as plain text lines. It reads the header with the
 * unit's balance and the discounted sales lines, then adds the member card, the till payments and
 * the change when those rows exist. The result is meant for a 28-character line, matching the
 * rule.
 */
#include "posting/print/receipt_text.h"
#include "posting/print/print_data.h"
#include "posting/print/print_format.h"
#include "storage/globals.h"

namespace ReceiptText {

QString alignNumber(const QString &value, int width)
{
    // Texts shorter than 4 characters, which includes the empty text of a blank value, and texts
    // that already fill the width stay unpadded. A text at least as wide as the width pushes into
    // the next column. Example: "12.50" at width 9 gets 4 leading spaces.
    if (value.size() < 4 || value.size() >= width)
        return value;
    return QString(width - value.size(), QLatin1Char(' ')) + value;
}

QStringList build(const QString &billNum, const QDateTime &now)
{
    const PrintData::Record h = PrintData::one(PrintData::headerXS(true), {billNum});
    const QList<PrintData::Record> lines = PrintData::all(PrintData::salesLines(false), {billNum});
    // A field missing from the header, as for a bill that does not exist, gives empty text.
    const auto text = [&h](const char *f) { return h.value(QString::fromLatin1(f)).toString(); };
    const auto money = [&h](const char *f) { return PrintFormat::money(h.value(QString::fromLatin1(f))); };
    const QString rule(28, QLatin1Char('-'));

    QStringList out;
    out << QStringLiteral("  ") + myShopName
        << QStringLiteral("        销售出库单")
        << rule
        << QStringLiteral("日期：") + text("myDate")
        << QStringLiteral("单号：") + billNum
        << QStringLiteral("客户：") + text("theName");
    // A member's receipt names the card the sale was made on.
    const PrintData::Record card = PrintData::one(
        QStringLiteral("SELECT m.theCard FROM UXS h INNER JOIN SMember m ON m.UID = h.UID WHERE h.theNum = ? AND m.theCard <> ''"),
        {billNum});
    if (!card.isEmpty())
        out << QStringLiteral("会员卡号：") + card.value(QStringLiteral("theCard")).toString();
    out << QStringLiteral("仓库：") + text("WName")
        << QStringLiteral("----") + myWorkDate + QStringLiteral("--") + now.toString(QStringLiteral("hh:mm:ss"))
               + QStringLiteral("----")
        << QStringLiteral("品名单价      数量      金额")
        << rule;
    // Each goods line takes three rows: number and goods code, then the name, then price, quantity
    // and sum in columns of 9, 9 and 10, which total the rule's 28. The quantity goes through
    // money, so 2 prints as "2.00".
    for (const PrintData::Record &l : lines) {
        out << l.value(QStringLiteral("theBH")).toString() + QStringLiteral("、") + l.value(QStringLiteral("theNum")).toString()
            << l.value(QStringLiteral("theName")).toString()
            << alignNumber(PrintFormat::money(l.value(QStringLiteral("thePrice"))), 9)
                   + alignNumber(PrintFormat::money(l.value(QStringLiteral("theCount"))), 9)
                   + alignNumber(PrintFormat::money(l.value(QStringLiteral("theSum"))), 10);
    }
    out << rule
        << QStringLiteral("数量：") + money("theCount")
        << QStringLiteral("金额：") + money("theHJ")
        << QStringLiteral("大写：") + text("theDX")
        << QStringLiteral("已收：") + money("theSJ")
        << QStringLiteral("收款：") + text("AName")
        << QStringLiteral("应收：") + money("theYS");
    // A sale taken at the till: the money by method, the cash handed over and the change.
    const PrintData::Record till = PrintData::one(
        QStringLiteral("SELECT theCash, theChange FROM URetailSale WHERE theNum = ?"), {billNum});
    if (!till.isEmpty()) {
        for (const PrintData::Record &p :
             PrintData::all(QStringLiteral("SELECT AName, theMoney FROM UXS_SK WHERE theNum = ? ORDER BY ID"), {billNum}))
            out << p.value(QStringLiteral("AName")).toString() + QStringLiteral("：")
                       + PrintFormat::money(p.value(QStringLiteral("theMoney")));
        // Cash handed over and change are printed only when the cash amount is not zero.
        if (till.value(QStringLiteral("theCash")).toDouble() != 0)
            out << QStringLiteral("实收现金：") + PrintFormat::money(till.value(QStringLiteral("theCash")))
                << QStringLiteral("找零：") + PrintFormat::money(till.value(QStringLiteral("theChange")));
    }
    out << QStringLiteral("经手：") + text("UName")
        << QStringLiteral("录入：") + text("IName")
        << QString() << QString()
        // The shop's own contact: the first two footer lines of the shop settings.
        << myPhone
        << myAdd;
    return out;
}

} // namespace ReceiptText
