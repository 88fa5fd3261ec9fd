#pragma once

#include "QuillmoorSSH/files/FileBackend.h"

#include <stop_token>

/// Operations on whole trees, on any backend. They block, and throw TransferCancelled once they are asked to stop.
namespace qm::FileOps {

/// Deletes an entry, a folder with all that is in it, a link as a link. Stops at the first failure and throws it.
void remove(const FileEntry& entry, FileBackend& backend, const std::stop_token& stop = {});

/// Visits everything below a folder, depth first. Links are not followed; what cannot be listed is passed over.
void walk(const QByteArray& folder, FileBackend& backend, const std::stop_token& stop,
          const std::function<void(const FileEntry&)>& visit);

/// Throws for a folder that lies so deep that its tree can only be a server's endless invention.
void checkDepth(const QByteArray& folder);

} // namespace qm::FileOps
