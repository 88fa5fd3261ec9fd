/*
 * Shows a stack of pages below a title bar with a back button. push and goBack change the stack
 * and then call showLastPage, which brings page, focus, title and button in line with it.
 */
#include "Quillmoor/ui/PageWindow.h"

#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Divider.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Painting.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QScreen>
#include <QStackedLayout>
#include <QStyle>

namespace qm {

PageWindow::PageWindow(const QString& title, QWidget* firstPage, QSize pageSize)
    : m_title(new Label({}, uiFont(FontSize::body, QFont::DemiBold))),
      m_back(identify(new IconButton("chevron.left", Tr::tr("Zurück"), [this] { goBack(); }), "window.back")),
      m_pages(new QStackedLayout)
{
    // The window deletes itself on closing, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);

    // The title is in the middle of the window, with or without the button.
    constexpr int windowButtonsWidth = 80;
    QSizePolicy keepsItsPlace = m_back->sizePolicy();
    keepsItsPlace.setRetainSizeWhenHidden(true);
    m_back->setSizePolicy(keepsItsPlace);
    m_title->setAlignment(Qt::AlignCenter);
    // Both sides take up the same width: 80 plus the button on the left, and one space of that sum
    // on the right.
    QWidget* bar = boxed(
        hbox(0, {Space{windowButtonsWidth}, m_back, stretched(m_title), Space{windowButtonsWidth + m_back->width()}}));
    bar->setFixedHeight(titleBarHeight - 1);
    setBackground(bar, Palette::bar);
    setContent(boxed(vbox(0, {bar, new Divider, stretched(boxed(m_pages))})));
    push(this, firstPage);

    const QRect area = screen()->availableGeometry();
    const QSize size = (pageSize + QSize(0, titleBarHeight)).boundedTo(area.size());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
}

void PageWindow::push(const QWidget* origin, QWidget* page)
{
    // Throws std::bad_cast if the origin stands in another kind of window, so it must already be
    // part of a PageWindow.
    auto& window = dynamic_cast<PageWindow&>(*origin->window());
    window.m_pages->addWidget(page);
    window.showLastPage();
}

void PageWindow::goBack()
{
    QWidget* page = m_pages->currentWidget();
    // This takes the page out of the layout without deleting it. It must precede showLastPage,
    // which goes by the count. At least two pages are needed here; the button is hidden with
    // fewer.
    m_pages->removeWidget(page);
    page->deleteLater();
    showLastPage();
}

void PageWindow::showLastPage()
{
    m_pages->setCurrentIndex(m_pages->count() - 1);
    m_pages->currentWidget()->setFocus();
    // The title is read at this moment, so a page needs its windowTitle() before it is pushed.
    m_title->setText(m_pages->currentWidget()->windowTitle());
    m_back->setVisible(m_pages->count() > 1);
}

} // namespace qm
