#pragma once
// The main window's background picture, bj.jpg in the program folder. A chosen picture is
// read and test-loaded before anything is written; it then replaces bj.jpg in one step
// (written beside it and renamed), so a failed copy leaves the earlier picture as it was.
#include <QString>

namespace BackgroundPicture {

struct Result
{
    bool ok = false;
    QString message;
};

QString file(const QString &appPath);   // <appPath>bj.jpg

Result save(const QString &chosen, const QString &appPath);
Result clear(const QString &appPath);

inline QString clearQuestion() { return QStringLiteral("确认要清除背景图吗？该清除将不可恢复！"); }

} // namespace BackgroundPicture
