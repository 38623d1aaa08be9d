// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own data folder, where the reader keeps its questions when the desktop's menu starts
// it: $XDG_DATA_HOME/maaref, by default ~/.local/share/maaref.
#pragma once

#include <QString>

namespace maaref {

class DataFolder {
public:
    // The folder; it need not exist yet.
    static QString path();
    // The sample database installed with the program: share/maaref/oloom.mdb beside the folder
    // that holds the program file.
    static QString installedSample();
    // oloom.mdb in the folder. When it is not there yet (the first start), the folder is made and
    // a copy of the installed sample put there, writable by the user; a file already there is
    // never replaced. Throws Exception naming both files and the cause when the copy fails; the
    // path is then still the one to open.
    static QString prepareDatabase(const QString& sample = installedSample());
};

}  // namespace maaref
