/*
 * Creates a tab's view on demand; the QPointer turns null if the view is deleted elsewhere first.
 */
#include "Quillmoor/tabs/Tab.h"

#include <QWidget>

namespace qm {

Tab::~Tab()
{
    discardView();
}

void Tab::discardView()
{
    delete m_view;
}

std::function<void()> Tab::actionForKey(const QKeyEvent&, const QWidget&)
{
    return {};
}

QWidget* Tab::view()
{
    if (!m_view)
        m_view = makeView();
    return m_view;
}

} // namespace qm
