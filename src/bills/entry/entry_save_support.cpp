#include "bills/entry/entry_save_support.h"
#include "bills/entry/entry_totals.h"
#include "posting/num_text.h"
#include "storage/sql.h"

#include <QSqlRecord>

namespace EntrySave {

EntryLines goodsLines(const EntryBill &bill)
{
    EntryLines out;
    for (const EntryLine &l : bill.lines)
        if (l.goodsId != 0)
            out.append(l);
    return out;
}

double value(const QString &text)
{
    return EntryTotals::number(text);
}

Money money(const EntryBill &bill)
{
    const EntryTotals t = EntryTotals::of(bill.lines);
    Money m;
    m.total = t.amount;
    m.quantity = t.quantity;
    m.paid = value(bill.paid);
    m.outstanding = m.total - m.paid;
    // What is left of a floating-point difference that should be zero is zero.
    if (qAbs(m.outstanding) < 1e-9)
        m.outstanding = 0;
    return m;
}

EntryLines readLines(const QString &statement, const QString &billNum)
{
    EntryLines lines;
    QSqlQuery q = Sql::exec(statement, {billNum});
    const QSqlRecord r = q.record();
    const bool hasZK = r.indexOf(QStringLiteral("折扣")) >= 0;
    const auto num = [&q](const char *field) {
        const QVariant v = q.value(QString::fromUtf8(field));
        return v.isNull() ? QString() : numText(v.toDouble());
    };
    int row = 1;
    while (q.next()) {
        EntryLine l;
        l.row = row++;
        l.goodsId = q.value(QStringLiteral("SID")).toLongLong();
        l.code = q.value(QStringLiteral("商品编码")).toString();
        l.name = q.value(QStringLiteral("商品名称")).toString();
        l.spec = q.value(QStringLiteral("规格型号")).toString();
        l.unit = q.value(QStringLiteral("单位")).toString();
        l.price = num("单价");
        if (hasZK)
            l.discount = num("折扣");
        l.quantity = num("数量");
        l.amount = num("金额");
        l.remark = q.value(QStringLiteral("备注")).toString();
        lines.append(l);
    }
    return lines;
}

} // namespace EntrySave
