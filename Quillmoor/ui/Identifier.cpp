/*
 * Lists controls by identifier with their frames, whether they are widgets or only painted. A
 * widget counts under its object name; painted controls come from functions stored in `Provider`
 * children, which are called anew for each search, so their frames follow scrolling and changed
 * data. `SelfTestFrames::all` goes through the application's widgets and converts what
 * `controlsOf` finds to window coordinates, and `find` picks the best exact match.
 */
#include "Quillmoor/ui/Identifier.h"

#include <QAbstractItemView>
#include <QApplication>

namespace qm {

namespace {

using RowControls = std::function<PaintedControls(const QModelIndex&, const QRect&)>;

/// Lives and ends as a child of the widget that it speaks for.
struct Provider : QObject {
    Provider(QWidget* widget, std::function<PaintedControls()> controls)
        : QObject(widget),
          controls(std::move(controls))
    {
    }

    std::function<PaintedControls()> controls;
};

PaintedControls rowsBelow(const QAbstractItemView& view, const QModelIndex& parent, const RowControls& row)
{
    PaintedControls controls;
    const QAbstractItemModel* model = view.model();
    for (int number = 0; model && number < model->rowCount(parent); ++number) {
        const QModelIndex index = model->index(number, 0, parent);
        const QRect rect = view.visualRect(index);
        // An empty rectangle means that the view does not lay the row out, as under a collapsed
        // parent, and its children are skipped with it. Rows scrolled out of sight may still be
        // listed; `isInView` judges them later.
        if (rect.isEmpty())
            continue;
        controls += row(index, rect);
        if (model->hasChildren(index))
            controls += rowsBelow(view, index, row);
    }
    return controls;
}

PaintedControls controlsOf(const QWidget& widget)
{
    PaintedControls controls;
    if (!widget.objectName().isEmpty())
        controls.append({widget.objectName(), widget.rect()});
    for (const QObject* child : widget.children()) {
        // `Provider` has no `Q_OBJECT`, so `qobject_cast` could not tell it apart.
        if (const auto* provider = dynamic_cast<const Provider*>(child))
            controls += provider->controls();
    }
    return controls;
}

bool isInView(const QWidget* widget, QPoint point)
{
    // Climbs to the window with the point in each parent's coordinates, and fails at the first
    // ancestor whose rectangle does not contain it. Siblings lying on top are not considered.
    for (; widget->rect().contains(point); widget = widget->parentWidget()) {
        if (widget->isWindow())
            return true;
        point = widget->mapToParent(point);
    }
    return false;
}

} // namespace

void identifyPainted(QWidget* widget, std::function<PaintedControls()> controls)
{
    new Provider(widget, std::move(controls));
}

void identifyRows(QAbstractItemView* view, RowControls row)
{
    // `visualRect` gives viewport coordinates, so the provider belongs to the viewport and not to
    // the view.
    identifyPainted(view->viewport(),
                    [view, row = std::move(row)] { return rowsBelow(*view, view->rootIndex(), row); });
}

QList<SelfTestFrames::Control> SelfTestFrames::all(const QString& prefix, Scope scope)
{
    QList<Control> found;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (scope == Scope::Shown && !widget->isVisible())
            continue;
        for (const auto& [identifier, rect, isEnabled] : controlsOf(*widget)) {
            if (!identifier.startsWith(prefix))
                continue;
            const QRect frame(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
            // The centre decides: a control that is half scrolled away counts as visible while its
            // middle is in view.
            const bool isVisible = widget->isVisible() && isInView(widget, rect.center());
            found.append({identifier, widget, rect, frame, isVisible, isEnabled && widget->isEnabled()});
        }
    }
    return found;
}

std::optional<SelfTestFrames::Control> SelfTestFrames::find(const QString& identifier, Scope scope)
{
    const auto rank = [](const Control& control) {
        // Pairs compare from the left, so a visible control in an inactive window beats a hidden
        // one in the active window. Among equals the first found stays.
        return std::pair(control.isVisible, control.widget->isActiveWindow());
    };
    std::optional<Control> best;
    for (const Control& control : all(identifier, scope)) {
        // `all` matches prefixes, so a search for "row.1" also brings "row.10", which is dropped
        // here.
        if (control.identifier == identifier && (!best || rank(control) > rank(*best)))
            best = control;
    }
    return best;
}

} // namespace qm
