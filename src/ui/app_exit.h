#pragma once
// Ends the program at once, without the exit question: after a change that takes effect
// only at the next start (settings, defaults, password, data reset, restore). Every open
// event loop, modal dialogs included, returns. Tests install a handler instead.
#include <functional>

namespace AppExit {

void request();

using Handler = std::function<void()>;
void setHandler(Handler handler);   // empty: end the program again
int requests();                     // how often request() was called (tests)

} // namespace AppExit
