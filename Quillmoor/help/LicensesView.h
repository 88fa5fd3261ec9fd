#pragma once

#include <QWidget>

namespace qm {

struct LicenseEntry;

/// The libraries and drawings that the application is built from; each row opens its licence.
class LicensesView : public QWidget {
public:
    LicensesView();
};

/// One of them: version, address, the whole licence and its notice.
class LicenseDetailView : public QWidget {
public:
    explicit LicenseDetailView(const LicenseEntry& entry);
};

} // namespace qm
