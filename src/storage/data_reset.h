#pragma once
// Emptying whole groups of tables ("数据清空"), to start the bookkeeping anew. The chosen
// groups are emptied together in one transaction: on any error nothing is emptied.
#include <QList>
#include <QString>
#include <QStringList>

namespace DataReset {

struct Group
{
    QString caption;       // check box caption: "采购入库单", ...
    QStringList tables;    // emptied in this order
};

// The ten bill groups ("业务数据") then the three master-data groups ("基础数据"), in the
// order they are asked about and emptied.
const QList<Group> &groups();
constexpr int BillGroups = 10;

inline QString warning(const QString &caption)
{
    return QStringLiteral("您正在清空 全部 %1 数据，请谨慎操作！").arg(caption);
}
inline QString question() { return QStringLiteral("确认要清空吗？该清空将不可恢复！"); }
// The question as asked: on the server it adds that every workstation's data is emptied,
// and which other workstations are connected.
QString confirmation();
inline QString doneMessage() { return QStringLiteral("数据清空成功，请重新打开软件！"); }

// Empties the groups with the given indexes (into groups()), in the order of groups().
// When bills are emptied, the units' balances as they stand become their openings.
// Throws DbError; then nothing is emptied.
void run(const QList<int> &chosen);

} // namespace DataReset
