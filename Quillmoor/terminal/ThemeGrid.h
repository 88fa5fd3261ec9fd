#pragma once

#include <QWidget>

namespace qm {

/// Offers the built-in terminal themes, each as a small preview with its name.
class ThemeGrid : public QWidget {
    Q_OBJECT

public:
    explicit ThemeGrid(int columns = 2);

    /// Marks the theme of that name, or none.
    void setSelection(const QString& name);

signals:
    /// The user has chosen a theme. The mark follows only with setSelection().
    void picked(const QString& name);
};

} // namespace qm
