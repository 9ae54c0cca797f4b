#pragma once
// Registers every subsystem's windows with the main menu.
void registerAllWindows();
