#pragma once

#include <QString>

/// Where the application keeps its files. Asking for a path creates nothing.
namespace qm::StandardFolders {

/// The folder of the store: `$XDG_DATA_HOME/quillmoorapp`.
QString data();

/// The folder of the preferences: `$XDG_CONFIG_HOME/quillmoorapp`.
QString config();

/// Makes the folder and its missing parents, for the user alone. Throws FileError.
void create(const QString& folder);

} // namespace qm::StandardFolders
