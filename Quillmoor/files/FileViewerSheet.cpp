/*
 * Builds a sheet that shows one opened file: a header with name, source, path and size, and below
 * it a spinner, the text or the reason why there is none. The constructor shows the viewer's
 * present state, and later states arrive through the session's requestsChanged signal until text
 * is on display. Closing runs through reject(), whose signal tells the session to drop the viewer.
 */
#include "Quillmoor/files/FileViewerSheet.h"

#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/files/FileTextView.h"
#include "Quillmoor/files/FileTexts.h"
#include "Quillmoor/ui/Divider.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Spinner.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QShortcut>

namespace qm {

namespace {

int widthOver(const QWidget* owner)
{
    // An owner window 800 wide gives 760, one of 1000 gives the maximum of 900. Below 760 the
    // minimum of 720 applies, even if the window is narrower than that.
    return std::clamp(owner->window()->width() - 40, 720, 900);
}

} // namespace

FileViewerSheet::FileViewerSheet(QWidget* owner, FileBrowserSession& browser)
    : Sheet(owner, {}, widthOver(owner)),
      m_content(vbox(0))
{
    const FileViewerState& viewer = *browser.viewer();
    setWindowTitle(viewer.entry.displayName());
    setPreferredHeight(640);
    setBackground(this, Palette::background);
    setEdgeToEdge(vbox(0, {makeHeader(viewer), new Divider, stretched(m_content)}));
    // Must follow makeHeader(), which creates the m_search button that showContent() enables or
    // disables.
    showContent(viewer);

    // The id is copied because the session's viewer may be gone or be another one when the signal
    // comes. Once m_text is set, further signals leave the content alone, so the reader keeps the
    // scroll position and search.
    connect(&browser, &FileBrowserSession::requestsChanged, this, [this, &browser, id = viewer.id] {
        if (browser.viewer() && browser.viewer()->id == id && !m_text)
            showContent(*browser.viewer());
    });
    connect(this, &Sheet::rejected, &browser, &FileBrowserSession::closeViewer);
    auto* closeKey = new QShortcut(Qt::Key_F3, this, this, &Sheet::reject);
    // Holding F3 down counts as one press.
    closeKey->setAutoRepeat(false);
}

QLayout* FileViewerSheet::makeHeader(const FileViewerState& viewer)
{
    const FileEntry& entry = viewer.entry;
    const QStringList details{viewer.source, QString::fromUtf8(entry.path), FileTexts::size(entry)};
    auto* caption = new Label(details.join(" · "), uiFont(FontSize::caption), Palette::secondary);
    caption->setElideMode(Qt::ElideMiddle);
    auto* name = new Label(entry.displayName(), uiFont(FontSize::body, QFont::DemiBold));

    // The action uses m_text, which stays null until text is shown. The button is therefore
    // disabled for as long as the viewer has no text.
    m_search = identify(new IconButton("magnifyingglass", Tr::tr("Suchen"), [this] { m_text->beginSearch(); }),
                        "viewer.search");
    auto* close = identify(new Button(Tr::tr("Schließen"), [this] { reject(); }), "viewer.close");
    return padded(12, hbox(8, {new SymbolView("doc.text", 20), stretched(vbox(1, {name, caption})), m_search, close}));
}

void FileViewerSheet::showContent(const FileViewerState& viewer)
{
    clearLayout(m_content);
    m_search->setEnabled(viewer.text.has_value());
    // Loading is tested first, so the spinner takes precedence over a note or text.
    if (viewer.loading)
        return append(m_content, stretched(aligned(new Spinner(24), Qt::AlignCenter)));
    if (!viewer.text) {
        Label* reason = paragraph(viewer.note.value_or(Tr::tr("Keine Anzeige möglich.")), uiFont(), Palette::secondary);
        reason->setAlignment(Qt::AlignCenter);
        return append(m_content, stretched(padded(24, vbox(0, {Stretch(), reason, Stretch()}))));
    }

    m_text = identify(new FileTextView(*viewer.text), "viewer.text");
    append(m_content, stretched(m_text));
    if (viewer.note)
        append(m_content, vbox(0, {new Divider, padded(12, 6, vbox(0, {note(*viewer.note)}))}));
    m_text->show();
    // With the focus in the text, the find shortcut reaches its key handler at once.
    m_text->setFocus();
}

} // namespace qm
