#pragma once
// Where the program finds its resources and keeps the user's files.
#include <QString>

namespace sys {

// Folder holding "Help.chm" and "Skinz/": beside the executable, or its share folder
// (<prefix>/share/tablora) when installed.
QString resourceFolder();
// The user's data folder, holding `config` and the settings files, and the working folder of
// scheduled runs: $TABLORA_HOME (relative: to the current folder), else $XDG_DATA_HOME/Tablora
// (default ~/.local/share/Tablora), as an absolute path. Created with mode 0700 when missing.
QString dataFolder();

}  // namespace sys
