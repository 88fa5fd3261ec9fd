#include "QuillmoorTerminal/view/TerminalView.h"

namespace qm {

TerminalView::TerminalView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}
TerminalView::~TerminalView() = default;
void TerminalView::feed(QByteArrayView) {}
void TerminalView::sendText(const QString& text)
{
    emit bytesToSend(text.toUtf8());
}
void TerminalView::resetModes() {}
int TerminalView::columns() const
{
    return 80;
}
int TerminalView::rows() const
{
    return 24;
}
QString TerminalView::screenText() const
{
    return {};
}
QString TerminalView::selectedText() const
{
    return {};
}
void TerminalView::setFontSize(double size)
{
    m_fontSize = size;
}
double TerminalView::fontSize() const
{
    return m_fontSize;
}
void TerminalView::setColors(const TerminalColors& colors)
{
    m_colors = colors;
}
void TerminalView::setBackgroundOpacity(double opacity)
{
    m_opacity = opacity;
}
QColor TerminalView::backgroundColor() const
{
    QColor color = m_colors.background;
    color.setAlphaF(float(m_opacity));
    return color;
}
void TerminalView::copy() {}
void TerminalView::paste() {}
void TerminalView::selectAll() {}
void TerminalView::showFindBar() {}
void TerminalView::hideFindBar() {}
void TerminalView::findNext() {}
void TerminalView::findPrevious() {}

} // namespace qm
