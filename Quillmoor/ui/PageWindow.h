#pragma once

#include "Quillmoor/ui/FramelessWindow.h"

class QStackedLayout;

namespace qm {

class Label;

/// A window beside the main ones. It shows the last of a stack of pages under that page's windowTitle(), with a
/// button that leads back, and deletes itself when it is closed.
class PageWindow : public FramelessWindow {
public:
    /// The window opens in the middle of the screen, with room for a page of the given size if the screen has it.
    PageWindow(const QString& title, QWidget* firstPage, QSize pageSize);

    /// Lays a page over the others in the window that `origin` is part of.
    static void push(const QWidget* origin, QWidget* page);

private:
    void goBack();
    void showLastPage();

    Label* m_title;
    QWidget* m_back;
    QStackedLayout* m_pages;
};

} // namespace qm
