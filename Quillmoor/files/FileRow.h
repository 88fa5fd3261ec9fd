#pragma once

#include <QRect>

class QPainter;

namespace qm {

struct FileEntry;

/// How the rows of a file list look.
namespace FileRow {

inline constexpr int parentHeight = 30;

struct State {
    bool isMarked = false;
    bool isHovered = false;
    bool hasCursor = false;
    bool isInActivePane = false;
    bool isDropTarget = false;
};

void paint(QPainter& painter, const QRect& row, const FileEntry& entry, double fontSize, State state);
/// The row that leads to the parent folder.
void paintParent(QPainter& painter, const QRect& row, double fontSize);

} // namespace FileRow

} // namespace qm
