/*
 * Builds the strip above a pane's files: step buttons, clickable crumbs for the end of the path,
 * and a spinner. The pane holds all navigation state; clicks only call its methods, and its
 * folderChanged signal runs one function that reads everything back from the pane. That function
 * rebuilds the crumbs when the path differs from the one shown last. The buttons hold a reference
 * to the pane, so the pane has to outlive them.
 */
#include "Quillmoor/files/PathBar.h"

#include "Quillmoor/files/FileIcon.h"
#include "Quillmoor/files/FilePane.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Pasteboard.h"
#include "Quillmoor/ui/PlainText.h"
#include "Quillmoor/ui/Spinner.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/files/RemotePath.h"

#include <QPainter>

#include <ranges>

namespace qm {

namespace {

constexpr qsizetype shownCrumbs = 4;
constexpr int buttonSide = 24;

class CrumbButton : public QAbstractButton {
public:
    // Name and path are decoded for display and for copying, while a click navigates with the
    // crumb's own bytes. Decoding replaces bytes that are not valid UTF-8, so a decoded path could
    // name another folder.
    CrumbButton(FilePane& pane, const RemotePath::Crumb& crumb) : m_name(QString::fromUtf8(crumb.name))
    {
        const QString path = QString::fromUtf8(crumb.path);
        identify(this, paneIdentifier(pane.side(), "crumb." + m_name));
        setAccessibleName(m_name);
        setPlainToolTip(this, path);
        setFont(uiFont(FontSize::callout));
        setFocusPolicy(Qt::NoFocus);
        // Makes Qt repaint on enter and leave, which the hover background in paintEvent depends
        // on.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        connect(this, &QAbstractButton::clicked, this, [&pane, crumb] { pane.navigate(crumb.path); });
        setContextMenu(this, [path](Menu& menu) {
            identify(menu.addItem(Tr::tr("Pfad kopieren"), [path] { copyToPasteboard(path); }), "crumb.copyPath");
        });
    }

    QSize sizeHint() const override
    {
        // A name 40 pixels wide gives 20 + 40 + 1 + 4 = 65. With the Maximum policy this is also
        // the widest a crumb gets.
        return {textLeft + fontMetrics().horizontalAdvance(m_name) + 1 + padding, buttonSide};
    }
    // In a narrow pane a crumb may shrink until only the folder symbol and its padding are left.
    QSize minimumSizeHint() const override { return {textLeft, buttonSide}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (underMouse())
            fillRounded(painter, rect(), 6, withOpacity(Palette::white, 0.08));
        paintSymbol(painter, QRect(padding, 0, symbolSize, height()), "folder", symbolSize,
                    hexColorOrGrey(FileIcon::folder().hex));
        paintLine(painter, rect().adjusted(textLeft, 0, -padding, 0), m_name, font(), Palette::text);
    }

private:
    static constexpr int padding = 4;
    static constexpr int symbolSize = 12;
    static constexpr int textLeft = symbolSize + 2 * padding;

    const QString m_name;
};

IconButton* stepButton(const QString& symbol, const QString& toolTip, std::function<void()> action)
{
    auto* button = new IconButton(symbol, toolTip, std::move(action));
    button->setSizes(13, buttonSide);
    return button;
}

} // namespace

PathBar::PathBar(FilePane& pane) : m_pane(pane), m_crumbs(hbox(0))
{
    auto* back = stepButton("chevron.left", Tr::tr("Zurück"), [&pane] { pane.goBack(); });
    auto* forward = stepButton("chevron.right", Tr::tr("Vorwärts"), [&pane] { pane.goForward(); });
    auto* up = stepButton("arrow.up", Tr::tr("Übergeordneter Ordner (⌫)"), [&pane] { pane.goUp(); });
    auto* home = stepButton("house", Tr::tr("Persönlicher Ordner"), [&pane] { pane.goHome(); });
    auto* spinner = new Spinner(14);
    identify(up, paneIdentifier(pane.side(), "up"));
    setLayout(padded(8, 3, hbox(4, {back, forward, up, home, stretched(m_crumbs), spinner})));

    const auto follow = [=, this] {
        back->setEnabled(m_pane.canGoBack());
        forward->setEnabled(m_pane.canGoForward());
        spinner->setVisible(m_pane.loading());
        // The exchange stores the new path and returns the old one, so a signal that leaves the
        // path alone keeps the existing crumbs.
        if (std::exchange(m_shownPath, m_pane.path()) != m_pane.path())
            showCrumbs();
    };
    connect(&pane, &FilePane::folderChanged, this, follow);
    // Needed while the path is still empty: follow() then sees no change and does not call
    // showCrumbs, which adds the stretch otherwise.
    m_crumbs->addStretch();
    follow();
}

void PathBar::showCrumbs()
{
    clearLayout(m_crumbs);
    const auto crumbs = m_shownPath.isEmpty() ? std::vector<RemotePath::Crumb>() : RemotePath::crumbs(m_shownPath);
    // Six crumbs leave out 2 and show the last four behind an ellipsis; four or fewer leave out
    // none. The signed size keeps the difference from wrapping around.
    const qsizetype leftOut = std::max<qsizetype>(std::ssize(crumbs) - shownCrumbs, 0);
    if (leftOut > 0) {
        auto* ellipsis = new Label("…", uiFont(FontSize::callout), Palette::secondary);
        ellipsis->setFixedWidth(ellipsis->sizeHint().width() + 4);
        m_crumbs->addWidget(ellipsis);
    }
    for (const RemotePath::Crumb& crumb : crumbs | std::views::drop(leftOut)) {
        // The ellipsis counts as well, so a chevron follows it, but none stands before a path
        // shown from its start.
        if (m_crumbs->count() > 0)
            m_crumbs->addWidget(new SymbolView("chevron.right", 8));
        m_crumbs->addWidget(new CrumbButton(m_pane, crumb));
    }
    m_crumbs->addStretch();
}

} // namespace qm
