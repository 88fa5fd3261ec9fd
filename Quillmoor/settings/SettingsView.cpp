#include "Quillmoor/settings/SettingsView.h"

#include "Quillmoor/settings/SettingsTabs.h"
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

    auto* tabs = new SegmentedControl({Tr::tr("Allgemein"), Tr::tr("Terminal"), Tr::tr("Hervorhebung")},
                                      {"gearshape", "terminal", "paintpalette"});
    identify(tabs->segment(0), "settings.tab.general");
    identify(tabs->segment(1), "settings.tab.terminal");
    identify(tabs->segment(2), "settings.tab.highlight");

    auto* pages = new QStackedLayout;
    setLayout(vbox(0, {padded(20, 12, hbox(0, {Stretch(), tabs, Stretch()})), stretched(boxed(pages))}));
    for (QWidget* tab : {makeGeneralTab(context), makeTerminalTab(), makeHighlightTab()})
        pages->addWidget(new ScrollArea(padded(20, 0, vbox(0, {Space{4}, tab, Space{20}}))));
    connect(tabs, &SegmentedControl::picked, pages, &QStackedLayout::setCurrentIndex);
}

} // namespace qm
