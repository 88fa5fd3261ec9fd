#pragma once

#include "Quillmoor/ui/Palette.h"

#include <QRect>

class QPainter;

namespace qm {

class ModelContext;
struct Host;

/// How a host looks in the list. Every function takes the rectangle of the row's card.
namespace HostRow {

inline constexpr int height = 50;
/// Between the parts of a row.
inline constexpr int spacing = 10;

struct State {
    bool isSelected = false;
    bool isHovered = false;
};

void paint(QPainter& painter, const QRect& card, const Host& host, const ModelContext& context, State state);

QRect badgeRect(const QRect& card);
QRect editButtonRect(const QRect& card);

/// The parts that the row of the local terminal shares. The texts begin `afterBadge` past the badge and end before
/// `right`.
void paintCard(QPainter& painter, const QRect& card, State state);
void paintTexts(QPainter& painter, const QRect& card, int right, const QString& title, const QString& subtitle,
                const QColor& subtitleColor = Palette::secondary, int afterBadge = spacing);

} // namespace HostRow

} // namespace qm
