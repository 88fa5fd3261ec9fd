#include "Quillmoor/ui/Sheet.h"

#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/ShownText.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

namespace qm {

namespace {

constexpr int inset = 20;
constexpr int spacing = 12;
constexpr int radius = 12;
/// A sheet may be this high even where its window is lower.
constexpr int usefulHeight = 420;

/// Dims the window under a sheet and carries the sheet's shadow, which so needs no compositor.
class Shade : public QWidget {
public:
    Shade(QWidget* window, const QWidget* sheet) : QWidget(window), m_sheet(sheet)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(Palette::black, 0.45));
        QRect shadow({}, m_sheet->size());
        shadow.moveCenter(rect().center() + QPoint(0, 6));
        for (int spread = 2; spread <= 24; spread += 2) {
            const QRect ring = shadow + QMargins(spread, spread, spread, spread);
            strokeRounded(painter, ring, radius + spread, withOpacity(Palette::black, 0.035), spread + 8);
        }
    }

private:
    const QWidget* m_sheet;
};

} // namespace

Sheet::Sheet(QWidget* owner, const QString& title, int width)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      m_width(width),
      m_title(paragraph({}, uiFont(FontSize::title2, QFont::Bold))),
      m_subtitle(note()),
      m_body(padded(inset, 0, vbox(spacing))),
      m_messages(vbox(6)),
      m_error(problemRow()),
      m_footer(hbox(8, {Stretch()}))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setBackground(this, Palette::sidebar);

    m_title->setContentsMargins(inset, 0, inset, 2);
    m_subtitle->setContentsMargins(inset, 0, inset, 2);
    m_footer->setContentsMargins(0, 4, 0, 0);
    QBoxLayout* bottom = padded(inset, 0, vbox(spacing, {m_messages, m_error, m_footer}));
    setLayout(
        padded(0, inset, vbox(spacing, {vbox(2, {m_title, m_subtitle}), stretched(new ScrollArea(m_body)), bottom})));
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setTitle(title);
    setSubtitle({});
    setError({});
}

Sheet::~Sheet()
{
    delete m_shade;
}

void Sheet::setTitle(const QString& title)
{
    setWindowTitle(shownText(title));
    m_title->setTextOrHide(title);
}

void Sheet::setSubtitle(const QString& text)
{
    m_subtitle->setTextOrHide(text);
}

void Sheet::setPreferredHeight(int height)
{
    m_preferredHeight = height;
    if (isVisible())
        fit();
}

void Sheet::setEdgeToEdge(QLayout* content)
{
    QWidget* usualParts = boxed(layout());
    usualParts->setParent(this);
    usualParts->hide();
    setLayout(content);
    content->setContentsMargins(1, 1, 1, 1);
    content->setSizeConstraint(QLayout::SetNoConstraint);
}

void Sheet::setError(const QString& text)
{
    // Errors name records, and a record's name may be of any length.
    m_error->label()->setText(shownText(text));
    m_error->setVisible(!text.isEmpty());
}

void Sheet::showPage(QWidget* page)
{
    ++m_page;
    const QList<QPointer<Button>> leaving = std::exchange(m_pageButtons, {});
    m_defaultButtons.removeIf([&](const QPointer<Button>& button) { return !button || leaving.contains(button); });
    for (const QPointer<Button>& button : leaving) {
        if (button) {
            button->hide();
            button->deleteLater();
        }
    }
    clearLayout(m_body);
    m_body->addWidget(page);
    page->show();
    if (isVisible())
        focusFirstField();
}

Button* Sheet::addButton(const QString& title, std::function<void()> action, Button::Role role)
{
    auto* button = new Button(title, {}, role);
    button->setMinimumWidth(std::max(84, button->sizeHint().width()));
    m_footer->addWidget(button);
    // At once, not after the layout's turn, so that Return finds a page's button as soon as the page is there.
    button->show();
    if (m_page > 0)
        m_pageButtons.append(button);
    if (action) {
        // A click can still reach a button that is on its way out, by a key while it has the focus or a late event.
        connect(button, &QAbstractButton::clicked, this, [this, button, page = m_page, action = std::move(action)] {
            if ((page == 0 || page == m_page) && button->isVisibleTo(this))
                action();
        });
    }
    return button;
}

Button* Sheet::addCancelButton()
{
    return addButton(Tr::tr("Abbrechen"), [this] { reject(); });
}

Button* Sheet::addDefaultButton(const QString& title, std::function<void()> action, Button::Role role)
{
    Button* button = addButton(title, std::move(action), role);
    button->setDefault(true);
    m_defaultButtons.append(button);
    return button;
}

void Sheet::setVisible(bool visible)
{
    if (!visible || m_shade) {
        delete m_shade;
        return QDialog::setVisible(visible);
    }
    m_shade = new Shade(ownerWindow(), this);
    ownerWindow()->installEventFilter(this);
    ensurePolished();
    fit();
    m_shade->show();
    // What a subclass focused keeps the focus, unless it is a field that has since been hidden with its row.
    const QWidget* focused = focusWidget();
    if (!focused || (focused != this && (!focused->isVisibleTo(this) || !focused->isEnabled())))
        focusFirstField();
    QPointer<QWidget> chosen = focusWidget();
    QDialog::setVisible(true);
    // A dialog hands the focus to its default button when the first control that takes it is another button,
    // where Space would then press it.
    if (chosen && focusWidget() != chosen)
        chosen->setFocus();
}

void Sheet::focusFirstField()
{
    for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        const auto* field = qobject_cast<QLineEdit*>(widget);
        if (field && field->isVisibleTo(this) && field->isEnabled() && !field->isReadOnly())
            return widget->setFocus();
    }
    setFocus();
}

void Sheet::fit()
{
    if (!m_shade)
        return;
    const QWidget* window = ownerWindow();
    const QRect screenArea = window->screen()->availableGeometry();
    const int wanted = m_preferredHeight > 0           ? m_preferredHeight
                       : layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(m_width)
                                                       : layout()->totalSizeHint().height();
    const int room = std::min(std::max(window->height() - 2 * inset, usefulHeight), screenArea.height());

    QRect frame(0, 0, std::min(m_width, screenArea.width()), std::min(wanted, room));
    frame.moveCenter(window->mapToGlobal(window->rect().center()));
    frame.moveLeft(std::clamp(frame.left(), screenArea.left(), screenArea.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), screenArea.top(), screenArea.bottom() + 1 - frame.height()));
    setFixedSize(frame.size());
    move(frame.topLeft());
    roundWindowCorners(*this, radius);
    m_shade->setGeometry(window->rect());
    m_shade->update();
}

bool Sheet::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        fit();
    return QDialog::event(event);
}

bool Sheet::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched == ownerWindow())
        fit();
    return QDialog::eventFilter(watched, event);
}

void Sheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return QDialog::keyPressEvent(event);
    // A key that is still held from opening the sheet must not answer it.
    if (event->isAutoRepeat())
        return;
    for (const auto& button : std::as_const(m_defaultButtons)) {
        if (button && button->isVisible())
            return button->click();
    }
    QDialog::keyPressEvent(event);
}

bool Sheet::focusNextPrevChild(bool next)
{
    // Qt hands the focus on to the next control when the focused one is hidden or disabled: after a change of page
    // that is a button of the bar, often "Abbrechen", which Return and Space would then press. Only Tab moves the
    // focus on from a control that is still there.
    const QWidget* focused = focusWidget();
    if (focused && focused != this && (!focused->isVisibleTo(this) || !focused->isEnabled())) {
        focusFirstField();
        return true;
    }
    return QDialog::focusNextPrevChild(next);
}

void Sheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFloatingPanel(painter, rect(), radius, palette().color(QPalette::Window));
}

QDialog* attachedSheet(const QWidget* window)
{
    QDialog* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (!dialog || !dialog->isVisible() || !dialog->isModal() || !dialog->parentWidget())
            continue;
        if (dialog->parentWidget()->window() == window && (!found || dialog == QApplication::activeModalWidget()))
            found = dialog;
    }
    QDialog* above = found ? attachedSheet(found) : nullptr;
    return above ? above : found;
}

} // namespace qm
