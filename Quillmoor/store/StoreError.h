#pragma once

#include "QuillmoorPlatform/base/Error.h"

namespace qm {

/// The store could not be opened, read or written. The text is a whole sentence that says which.
class StoreError : public Error {
public:
    using Error::Error;
};

} // namespace qm
