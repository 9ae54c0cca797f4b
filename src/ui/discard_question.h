#pragma once
// The question a bill window asks before "退出" throws away a bill typed but not saved.
#include <QString>

class QWidget;

namespace DiscardQuestion {

inline QString text() { return QStringLiteral("单据尚未保存，确定要退出吗？"); }

// Asks with the window's caption, No as the default button; true when the user agrees to
// close the window without saving.
bool confirmed(QWidget *window);

} // namespace DiscardQuestion
