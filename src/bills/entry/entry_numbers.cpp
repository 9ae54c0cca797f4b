#include "bills/entry/entry_numbers.h"
#include "posting/num_text.h"

namespace {

bool isNumber(const QString &text)
{
    double v = 0;
    return parseNumber(text, &v);
}

} // namespace

namespace EntryNumbers {

EntryCheck checkLines(const EntryLines &lines, const Columns &columns)
{
    for (const EntryLine &l : lines) {
        if (l.goodsId == 0)
            continue;
        struct Cell { const QString *text; const char *caption; int column; };
        const Cell cells[] = {{&l.price, "单价", columns.price},
                              {&l.discount, "折扣", columns.discount},
                              {&l.quantity, "数量", columns.quantity},
                              {&l.amount, "金额", columns.amount}};
        for (const Cell &c : cells) {
            if (c.column < 0)
                continue;
            // A line without a quantity would be saved with its old amount, which then
            // no longer adds up to the bill total: it is refused.
            const bool empty = c.text->trimmed().isEmpty();
            if (empty && c.text == &l.quantity)
                return EntryCheck::fail(QStringLiteral("第 %1 行 数量 不能为空，请重新录入！").arg(l.row),
                                        QStringLiteral("grid"), l.row, c.column);
            // Any other empty cell is a number left out: it is saved as 0.
            if (empty || isNumber(*c.text))
                continue;
            return EntryCheck::fail(QStringLiteral("第 %1 行 %2 “%3” 不是有效的数字，请重新录入！")
                                        .arg(l.row)
                                        .arg(QString::fromUtf8(c.caption), *c.text),
                                    QStringLiteral("grid"), l.row, c.column);
        }
    }
    return EntryCheck::pass();
}

EntryCheck checkBox(const QString &text, const QString &caption, const QString &field)
{
    if (isNumber(text))
        return EntryCheck::pass();
    return EntryCheck::fail(QStringLiteral("%1 “%2” 不是有效的数字，请重新录入 %1！").arg(caption, text), field);
}

} // namespace EntryNumbers
