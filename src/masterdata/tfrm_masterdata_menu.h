#pragma once
// Registers the master-data windows with the main menu (see ui/window_registry.h).
void registerMasterdataWindows();
