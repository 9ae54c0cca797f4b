#pragma once
// Where the program finds its own files and keeps the shop's.
//
// The shop's files (Data/db.edb, Image/, bj.jpg, myDefault.ini) live in one data folder.
// A copy of the program that can write beside itself and already carries its Data folder
// (the build folder, or a copied portable install) keeps them there, as always. An
// installed program (under /usr, or any folder it may not write) keeps the same layout in
// the user's data folder, created on first start. This is the one place that decides.
#include <QString>

namespace AppPaths {

// The folder holding the executable, with a trailing separator.
QString programFolder();

// True when the program folder is used as the data folder (see above).
bool isPortable(const QString &programFolder);

// The data folder for this run, with a trailing separator; creates it with its Data
// subfolder when it is the user's data folder and missing. Empty when it cannot be made.
QString dataFolder(const QString &programFolder);

// The user guide: help/index.html beside the program, or in the installed share folder.
QString helpFile(const QString &programFolder);

} // namespace AppPaths
