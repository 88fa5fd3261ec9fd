#pragma once

#include "Quillmoor/store/ModelContext.h"

#include <memory>

namespace qm {

/// One open store. It lives on the main thread.
class ModelContainer {
public:
    /// A store that ends with this object.
    ModelContainer();
    /// Opens `Quillmoor.store` in the folder, making both if need be. Throws StoreError.
    explicit ModelContainer(const QString& folder);

    /// The context that all windows share.
    ModelContext& mainContext() { return m_mainContext; }

private:
    friend class ModelContext;

    std::shared_ptr<StoreFile> m_file;
    ModelContext m_mainContext{*this};
};

} // namespace qm
