#include "Quillmoor/exports/VaultSheet.h"

#include "Quillmoor/ui/Form.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Spinner.h"
#include "Quillmoor/ui/Switch.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

VaultSheet::VaultSheet(QWidget* owner, const QString& title, QString prefix, int width)
    : Sheet(owner, title, width),
      m_prefix(std::move(prefix)),
      m_spinner(new Spinner)
{
    named(errorLine()->label(), "error");
    footer()->insertWidget(0, m_spinner);
    m_spinner->hide();
}

void VaultSheet::addContentSwitch(FormSection& section, VaultContent kind, VaultContents& selection)
{
    Switch* control = named(section.addSwitch(title(kind), selection.contains(kind)), "content." + rawValue(kind));
    connect(control, &Switch::toggled, this, [this, kind, &selection](bool isOn) {
        if (isOn)
            selection.insert(kind);
        else
            selection.erase(kind);
        refresh();
    });
}

void VaultSheet::showPage(QWidget* page)
{
    Sheet::showPage(page);
    m_cancel = named(addCancelButton(), "cancel");
}

void VaultSheet::showDone(const QString& message, const QList<QWidget*>& details)
{
    SymbolLabel* success = successRow(message);
    named(success->label(), "done");
    QBoxLayout* lines = vbox(8, {success});
    for (QWidget* detail : details)
        lines->addWidget(detail);
    Sheet::showPage(boxed(lines));

    // What stays in the bar from page to page, such as a count or the spinner, has nothing to say here.
    for (int index = 0; index < footer()->count(); ++index) {
        if (QWidget* widget = footer()->itemAt(index)->widget())
            widget->hide();
    }
    named(addDefaultButton(Tr::tr("Fertig"), [this] { accept(); }), "close");
}

void VaultSheet::setWorking(bool isWorking)
{
    m_isWorking = isWorking;
    m_spinner->setVisible(isWorking);
    refresh();
}

Label* warningLine(const QString& text)
{
    return paragraph(text, uiFont(FontSize::callout), Palette::orange);
}

} // namespace qm
