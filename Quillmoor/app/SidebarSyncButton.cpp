/*
 * Shows the state of a sync monitor and starts a sync by hand. The monitor is the one source of
 * truth: each change of its status makes the widget read everything again, and a click only calls
 * the monitor without touching the display. The button draws its own symbol and text and lends the
 * symbol's place to a spinner while a sync runs.
 */
#include "Quillmoor/app/SidebarSyncButton.h"

#include "Quillmoor/sync/SyncMonitor.h"
#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Palette.h"
#include "Quillmoor/ui/PlainText.h"
#include "Quillmoor/ui/Spinner.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QAbstractButton>
#include <QPainter>

namespace qm {

namespace {

class SyncButton : public QAbstractButton {
public:
    SyncButton() : m_spinner(new Spinner(14))
    {
        setText(Tr::tr("Synchronisieren"));
        setFont(uiFont(FontSize::body, QFont::Medium));
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
        setFixedHeight(28);
        m_spinner->setParent(this);
        m_spinner->hide();
    }

    // Takes the place of QWidget::show for this type. Disabling the button during a run keeps a
    // second click from starting another one. The explicit update is needed because the colour and
    // the symbol are painted from m_hasProblem, which Qt knows nothing about.
    void show(bool isRunning, bool hasProblem)
    {
        m_hasProblem = hasProblem;
        setEnabled(!isRunning);
        m_spinner->setVisible(isRunning);
        update();
    }

protected:
    // Centres the spinner: at a height of 14 in a button of 28 it sits at y = 7.
    void resizeEvent(QResizeEvent*) override { m_spinner->move(11, (height() - m_spinner->height()) / 2); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (underMouse() && isEnabled())
            fillRounded(painter, rect(), 7, withOpacity(Palette::white, 0.04));
        paintFocusRing(painter, *this, rect(), 7);

        const QColor color = m_hasProblem ? Palette::orange : Palette::muted;
        // The spinner stands where the symbol would be, so only one of them may show.
        if (!m_spinner->isVisible()) {
            paintSymbol(painter, QRect(10, 0, 16, height()),
                        m_hasProblem ? "exclamationmark.icloud" : "arrow.triangle.2.circlepath.icloud", 16, color);
        }
        painter.setPen(color);
        painter.drawText(rect().adjusted(32, 0, -10, 0), Qt::AlignVCenter, text());
    }

private:
    Spinner* m_spinner;
    bool m_hasProblem = false;
};

} // namespace

SidebarSyncButton::SidebarSyncButton(SyncMonitor& monitor)
{
    auto* button = identify(new SyncButton, "sidebar.sync");
    button->setToolTip(
        plainToolTip(Tr::tr("iCloud: Einstellungen abgleichen, eigene Änderungen hochladen, Listen neu laden (⌥⌘S)")));
    // The monitor is held by reference here and in the lambda below, so it must outlive this
    // widget.
    connect(button, &QAbstractButton::clicked, this, [&monitor] { monitor.syncNow(); });

    auto* status = identify(new Label({}, uiFont(FontSize::caption2)), "sidebar.syncStatus");
    status->setWrapping(2);
    setLayout(vbox(4, {button, padded(10, 0, hbox(0, {status}))}));

    const auto show = [&monitor, button, status] {
        button->show(monitor.manualRunning(), monitor.hasProblem());
        status->setText(monitor.sidebarStatus());
        // Two lines hold only the gist; the whole text is the one of the settings.
        status->setToolTip(plainToolTip(monitor.detailedStatus()));
        status->setColor(monitor.hasProblem() ? Palette::orange : Palette::muted);
    };
    connect(&monitor, &SyncMonitor::statusChanged, this, show);
    // The signal tells of changes only; this call fills in the state at the start.
    show();
}

} // namespace qm
