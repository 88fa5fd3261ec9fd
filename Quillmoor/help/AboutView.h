#pragma once

#include <QString>
#include <QWidget>

namespace qm {

/// What the application is, which version runs, what it can do and how it treats data; it leads on to the help and
/// the licences in the same window.
class AboutView : public QWidget {
public:
    AboutView();

    /// Such as "Version 1.0.0 (1)".
    static QString versionLine();
};

} // namespace qm
