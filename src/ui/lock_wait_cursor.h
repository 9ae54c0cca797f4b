#pragma once
// While a save waits for another workstation's write lock the program shows the busy
// cursor, so that a wait of a few seconds does not look like a frozen window.
namespace LockWaitCursor {

void install();

} // namespace LockWaitCursor
