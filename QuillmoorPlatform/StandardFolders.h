#pragma once

#include <QString>

/// Where the application keeps its files, and where the user keeps OpenSSH's. Asking for a path creates nothing.
namespace qm::StandardFolders {

/// The folder of the store: `$XDG_DATA_HOME/quillmoorapp`.
QString data();

/// The folder of the preferences: `$XDG_CONFIG_HOME/quillmoorapp`.
QString config();

/// The user's OpenSSH folder: `~/.ssh`.
QString ssh();

/// Makes the folder and its missing parents, for the user alone. Throws FileError.
void create(const QString& folder);

} // namespace qm::StandardFolders
