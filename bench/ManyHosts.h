#pragma once

namespace qm {
class ModelContext;
}

namespace qm::bench {

/// Adds that many hosts in groups of a hundred, in one save.
void addHosts(ModelContext& context, int count);

} // namespace qm::bench
