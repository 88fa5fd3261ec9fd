/*
 * Builds the tab's view when first asked and deletes it with the tab.
 */
#include "Quillmoor/terminal/Tab.h"

#include <QWidget>

namespace qm {

Tab::~Tab()
{
    delete m_view;
}

QWidget* Tab::view()
{
    if (!m_view)
        m_view = makeView();
    return m_view;
}

} // namespace qm
