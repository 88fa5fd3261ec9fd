#include "Quillmoor/settingswindow/SettingsView.h"

#include "Quillmoor/settingswindow/SettingsTabs.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/SegmentedControl.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QAbstractButton>
#include <QStackedLayout>

namespace qm {

SettingsView::SettingsView(ModelContext& context)
{
    setWindowTitle(Tr::tr("Einstellungen"));

    m_tabs = new SegmentedControl({Tr::tr("Allgemein"), Tr::tr("Terminal"), Tr::tr("Hervorhebung")},
                                  {"gearshape", "terminal", "paintpalette"});
    identify(m_tabs->segment(0), "settings.tab.general");
    identify(m_tabs->segment(1), "settings.tab.terminal");
    identify(m_tabs->segment(2), "settings.tab.highlight");

    m_pages = new QStackedLayout;
    setLayout(vbox(0, {padded(20, 12, hbox(0, {Stretch(), m_tabs, Stretch()})), stretched(boxed(m_pages))}));
    for (QWidget* tab : {makeGeneralTab(context), makeTerminalTab(), makeHighlightTab()})
        m_pages->addWidget(new ScrollArea(padded(20, 0, vbox(0, {Space{4}, tab, Space{20}}))));
    connect(m_tabs, &SegmentedControl::picked, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        emit tabChosen(index);
    });
}

void SettingsView::showTab(int index)
{
    if (index < 0 || index >= m_pages->count())
        index = 0;
    m_tabs->setCurrentIndex(index);
    m_pages->setCurrentIndex(index);
}

} // namespace qm
