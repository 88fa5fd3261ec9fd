/*
 * Shows the bundled licences as an index and, per click, a page with one licence in full.
 * LicensesView makes a row from each entry of the shared list, and the row's handler pushes a
 * LicenseDetailView built from the same entry. Both pages describe an entry through licenseLine(),
 * so the wording matches. The detail page adds a link and a notice only where the entry provides
 * them.
 */
#include "Quillmoor/help/LicensesView.h"

#include "Quillmoor/help/LicenseEntry.h"
#include "Quillmoor/ui/Divider.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/NavigationRow.h"
#include "Quillmoor/ui/PageWindow.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/SelectableText.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace qm {
namespace {

/// The address as the text of a link, in line with the text below it.
class AddressLink : public Label {
public:
    // Shows the address as QUrl writes it and keeps its own copy, so the link does not depend on
    // the entry or on the constructor's argument afterwards.
    explicit AddressLink(const QUrl& address)
        : Label(address.toString(), uiFont(FontSize::callout), Palette::accent),
          m_address(address)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Opens on release, not on press: someone who presses the link, drags off it and lets go
        // outside has cancelled the click. Other mouse buttons do nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            QDesktopServices::openUrl(m_address);
    }

private:
    QUrl m_address;
};

// A licence "MIT" with version "2.0" gives "MIT · Version 2.0" when Tr::tr returns its text
// unchanged.
QString licenseLine(const LicenseEntry& entry)
{
    return entry.license + Tr::tr(" · Version ") + entry.version;
}

} // namespace

LicensesView::LicensesView()
{
    setWindowTitle(Tr::tr("Open-Source-Lizenzen"));
    setBackground(this, Palette::background);
    QList<NavigationRow*> rows;
    // Must stay a reference into the static list, since the click handler uses the entry after
    // this constructor has returned.
    for (const LicenseEntry& entry : LicenseEntry::all()) {
        // The identifier is built from the name, so entries with equal names would share one.
        auto* row = identify(new NavigationRow("doc.text", entry.name, licenseLine(entry)), "license." + entry.name);
        connect(row, &QAbstractButton::clicked, this,
                [this, &entry] { PageWindow::push(this, new LicenseDetailView(entry)); });
        rows.append(row);
    }
    QBoxLayout* content = vbox(8);
    // When the licence list could not be read, there are no rows; the list widget is then left out
    // and the page shows just the note.
    if (!rows.isEmpty())
        content->addWidget(navigationList(rows));
    content->addWidget(note(Tr::tr("Quillmoor baut auf diesen Open-Source-Bibliotheken auf. Danke an alle, die daran "
                                   "mitarbeiten.")));
    content->addStretch();
    setLayout(vbox(0, {new ScrollArea(padded(20, content))}));
}

LicenseDetailView::LicenseDetailView(const LicenseEntry& entry)
{
    setWindowTitle(entry.name);
    setBackground(this, Palette::background);
    QBoxLayout* content = vbox(14, {
                                       new Label(entry.name, uiFont(FontSize::title2, QFont::Bold)),
                                       new Label(licenseLine(entry), uiFont(), Palette::secondary),
                                   });
    // Strict parsing rejects a malformed address instead of repairing it.
    const QUrl address(entry.url, QUrl::StrictMode);
    // Validity alone is not enough for a link: a bare path such as "lib/readme" is a valid
    // relative QUrl but has neither scheme nor host. Such an entry still shows its licence,
    // without the link.
    if (address.isValid() && !address.scheme().isEmpty() && !address.host().isEmpty())
        content->addWidget(new AddressLink(address));
    // The licence goes in as it stands, without the Markdown parsing that help texts get, so
    // asterisks and backticks in it are kept.
    content->addWidget(new SelectableText(entry.text, uiFont(FontSize::caption)));
    // Tests whether a notice is present, not whether it has content: an empty string in the JSON
    // still produces the divider and the heading.
    if (entry.notice) {
        content->addWidget(new Divider);
        content->addWidget(new Label("NOTICE", uiFont(FontSize::body, QFont::DemiBold)));
        content->addWidget(new SelectableText(*entry.notice, monoFont(FontSize::caption2)));
    }
    content->addStretch();
    auto* scroll = new ScrollArea(padded(20, content));
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLayout(vbox(0, {scroll}));
}

} // namespace qm
