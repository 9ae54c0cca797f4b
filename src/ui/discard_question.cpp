/*
 * Asks the shared unsaved-bill question, titled with the window's caption.
 */
#include "ui/discard_question.h"
#include "ui/message_layer.h"

#include <QWidget>

namespace DiscardQuestion {

bool confirmed(QWidget *window)
{
    return Msg::question(window, text(), window->windowTitle(), true);
}

} // namespace DiscardQuestion
