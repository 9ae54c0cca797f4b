#pragma once
// Registers the windows of the file menu: shop settings, users, password, data.
void registerAppWindows();
