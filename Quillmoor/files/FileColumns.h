#pragma once

#include <QRect>

namespace qm {

/// Where the columns lie in a row of the file list, or in the header above it. In a narrow pane the kind and then the
/// date make way for the name; their rectangles are empty then.
struct FileColumns {
    FileColumns(const QRect& row, double fontSize);

    static int rowHeight(double fontSize);

    QRect check;
    QRect name;
    /// The beginning of `name`.
    QRect icon;
    QRect modified;
    QRect size;
    QRect kind;
};

} // namespace qm
