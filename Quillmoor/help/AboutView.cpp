/*
 * Builds the page about the program: icon and version, a card of features, the privacy note, links
 * to help and licences, and a footer. Small helpers each return a finished piece, and the
 * constructor stacks them in one scrolling column. Nothing changes after construction, so the page
 * keeps no members for its parts. The version line is a static method because the header needs it
 * without a page at hand.
 */
#include "Quillmoor/help/AboutView.h"

#include "Quillmoor/help/HelpView.h"
#include "Quillmoor/help/LicensesView.h"
#include "Quillmoor/ui/Card.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/NavigationRow.h"
#include "Quillmoor/ui/PageWindow.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Pasteboard.h"
#include "Quillmoor/ui/SelectableText.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace qm {
namespace {

/// The application's icon, rounded, on a soft shadow.
class IconView : public QWidget {
public:
    IconView()
    {
        setFixedSize(96, 96);
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(withOpacity(Palette::black, 0.35));
        shadow->setBlurRadius(16);
        shadow->setOffset(0, 4);
        // The shadow is cast from what paintEvent draws, so it follows the rounded corners and not
        // the square widget. The widget takes ownership of the effect.
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath corners;
        corners.addRoundedRect(rect(), 22, 22);
        // The clip has to be set before the icon is painted, since it only affects what is drawn
        // afterwards.
        painter.setClipPath(corners);
        applicationIcon().paint(&painter, rect());
    }
};

QWidget* header()
{
    auto* name = new Label("Quillmoor", uiFont(FontSize::title, QFont::Bold));
    // Subtitle and version keep the full width of the column and centre their text inside it, so
    // lines that wrap are centred too. Icon and name are centred as whole widgets instead.
    auto* subtitle = paragraph(Tr::tr("SSH-Terminal und SFTP für iPhone, iPad und Mac"), uiFont(FontSize::callout),
                               Palette::secondary);
    subtitle->setAlignment(Qt::AlignHCenter);
    auto* version = identify(
        new SelectableText(AboutView::versionLine(), uiFont(FontSize::caption), Palette::secondary), "about.version");
    version->setAlignment(Qt::AlignHCenter);
    // With this policy Qt emits a signal instead of calling the widget's own contextMenuEvent, so
    // a menu built into the text does not appear beside the one set here.
    version->setContextMenuPolicy(Qt::CustomContextMenu);
    setContextMenu(version, [](Menu& menu) {
        // Puts the program's name in front, so that the copied line still makes sense when pasted
        // elsewhere.
        menu.addItem(Tr::tr("Version kopieren"), [] { copyToPasteboard("Quillmoor " + AboutView::versionLine()); });
    });
    return boxed(padded(0, 8,
                        vbox(10, {
                                     aligned(new IconView, Qt::AlignHCenter),
                                     aligned(name, Qt::AlignHCenter),
                                     subtitle,
                                     version,
                                 })));
}

QWidget* featureRow(const QString& symbol, const QString& title, const QString& text)
{
    auto* icon = new SymbolView(symbol, 16, Palette::accent);
    // Symbols differ in width. The fixed column makes every title start at the same place, 24 + 14
    // = 38 pixels from the row's left edge.
    icon->setFixedWidth(24);
    // Aligned to the top, the icon stays beside the title when the text below wraps onto several
    // lines.
    return boxed(padded(0, 2,
                        hbox(14, {aligned(icon, Qt::AlignTop),
                                  stretched(vbox(2, {
                                                        new Label(title, uiFont(FontSize::body, QFont::DemiBold)),
                                                        note(text),
                                                    }))})));
}

/// A titled group of rows on a card.
QWidget* section(const QString& title, std::initializer_list<BoxItem> rows)
{
    auto* heading = new Label(title.toUpper(), uiFont(FontSize::caption, QFont::DemiBold), Palette::secondary);
    // The same 12 pixels as the card's padding, so the heading lines up with the content of the
    // card and not with its border.
    heading->setContentsMargins(12, 0, 0, 0);
    // The list of rows refers to a temporary array of the caller, so it is used up within this
    // call and must not be stored.
    return boxed(vbox(6, {heading, new Card(padded(12, vbox(10, rows)))}));
}

} // namespace

AboutView::AboutView()
{
    setWindowTitle(Tr::tr("Über Quillmoor"));
    setBackground(this, Palette::background);

    auto* shield = new SymbolView("hand.raised.fill", 16, Palette::accent);
    // Same width and spacing as in featureRow, so the privacy text lines up with the feature texts
    // in the card above.
    shield->setFixedWidth(24);
    QBoxLayout* privacy = hbox(
        14, {aligned(shield, Qt::AlignTop),
             stretched(paragraph(Tr::tr("Quillmoor sammelt keine Daten. Keine Analyse, keine Werbung, kein Tracking, "
                                        "keine eigenen Server. Deine Hosts und Keys bleiben auf deinen Geräten und, "
                                        "wenn du willst, in deiner privaten iCloud.")))});

    auto* help = identify(new NavigationRow("questionmark.circle", Tr::tr("Hilfe")), "about.help");
    // The page is created on each click, so opening this view does not build the help or the
    // licences.
    connect(help, &QAbstractButton::clicked, this, [this] { PageWindow::push(this, new HelpView); });
    auto* licenses = identify(new NavigationRow("doc.text", Tr::tr("Open-Source-Lizenzen")), "about.licenses");
    connect(licenses, &QAbstractButton::clicked, this, [this] { PageWindow::push(this, new LicensesView); });

    auto* footer = paragraph(Tr::tr("© 2026 Quillmoor") + '\n' + Tr::tr("Entwickelt in Deutschland"),
                             uiFont(FontSize::caption), Palette::secondary);
    footer->setAlignment(Qt::AlignHCenter);

    // The stretch at the end takes up spare height. Without it a tall window would spread the
    // sections apart instead of keeping them at the top.
    QBoxLayout* content =
        vbox(20, {
                     header(),
                     section(Tr::tr("Was Quillmoor kann"),
                             {
                                 featureRow("terminal", Tr::tr("SSH-Terminal mit Tabs"),
                                            Tr::tr("Themes, Farbhervorhebung, tmux und automatisches "
                                                   "Neuverbinden.")),
                                 featureRow("folder", Tr::tr("Dateien per SFTP"),
                                            Tr::tr("Zwei Seiten nebeneinander, Drag & Drop, Vorschau.")),
                                 featureRow("key.horizontal", Tr::tr("Keys und Secure Enclave"),
                                            Tr::tr("Keys im Schlüsselbund, Geräteschlüssel in der "
                                                   "Secure Enclave.")),
                                 featureRow("icloud", Tr::tr("Sync über deine iCloud"),
                                            Tr::tr("Hosts, Keys und Known Hosts auf iPhone, iPad und "
                                                   "Mac.")),
                             }),
                     section(Tr::tr("Datenschutz"), {privacy}),
                     navigationList({help, licenses}),
                     footer,
                     Stretch(),
                 });
    // The outer layout has no margin, so the scroll area reaches the window's edges; the padding
    // of 20 lies inside and scrolls along with the content.
    setLayout(vbox(0, {new ScrollArea(padded(20, content))}));
}

QString AboutView::versionLine()
{
    // Both values go in with a single arg() call, which replaces the two places in one pass, so a
    // percent sign in the version could not be taken for a place. Version 1.2 with build 34 gives
    // "Version 1.2 (34)". The build has to define both macros as quoted strings, since
    // QStringLiteral accepts nothing else.
    return Tr::tr("Version %1 (%2)").arg(QStringLiteral(QM_VERSION), QStringLiteral(QM_BUILD));
}

} // namespace qm
