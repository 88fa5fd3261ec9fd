#pragma once

#include <QCoreApplication>

namespace qm {

/// The one translation context. Every text that a user sees goes through Tr::tr, so that resources/linux.ts can
/// reword it.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Quillmoor)
};

} // namespace qm
