#pragma once

#include "QuillmoorPlatform/base/Error.h"

namespace qm {

/// The store could not be opened, read or written. The text is a whole sentence that says which.
class StoreError : public Error {
public:
    using Error::Error;
    /// An error with the store's file at that path, which was there before and is as it was, unless it says otherwise.
    StoreError(QString description, QString file, bool isFileUnchanged = true);

    /// A sentence that names the store's file and what became of it; empty when the error concerns no file.
    QString aboutFile() const;

private:
    QString m_file;
    bool m_isFileUnchanged = true;
};

} // namespace qm
