#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractItemView;
class QModelIndex;

namespace qm {

/// Gives a control its dotted identifier, by which assistive tools and the self-test find it.
template <typename Widget>
Widget* identify(Widget* widget, const QString& identifier)
{
    widget->setObjectName(identifier);
    return widget;
}

/// Something that a widget paints itself and that can be clicked like a control.
struct PaintedControl {
    QString identifier;
    /// In the widget's coordinates.
    QRect rect;
    bool isEnabled = true;
};

using PaintedControls = QList<PaintedControl>;

/// Offers what a widget paints. The function is only called during a lookup, so it costs nothing otherwise.
void identifyPainted(QWidget* widget, std::function<PaintedControls()> controls);

/// The same for an item view: for the first cell of a row and its rectangle, the function names the row and its parts.
void identifyRows(QAbstractItemView* view, std::function<PaintedControls(const QModelIndex&, const QRect&)> row);

/// Finds controls by identifier. It asks the living widgets, so no entry is ever stale.
namespace SelfTestFrames {

struct Control {
    QString identifier;
    /// The control itself, or the widget that paints it.
    QWidget* widget = nullptr;
    /// In the coordinates of `widget`.
    QRect rect;
    /// In the coordinates of its window.
    QRect frame;
    /// False when it is hidden or its centre is scrolled out of view.
    bool isVisible = false;
    bool isEnabled = false;
};

enum class Scope { Shown, AlsoHidden };

/// Every control whose identifier begins with the prefix.
QList<Control> all(const QString& prefix = {}, Scope scope = Scope::Shown);

/// Of several with one identifier, a visible one in the active window comes first.
std::optional<Control> find(const QString& identifier, Scope scope = Scope::Shown);

} // namespace SelfTestFrames

} // namespace qm
