#include "Quillmoor/lockviews/LockView.h"

#include "Quillmoor/lock/AppLock.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QPainter>

namespace qm {

LockView::LockView(AppLock& lock, QWidget* parent)
    : QWidget(parent),
      m_lock(lock),
      m_message(identify(note(), "lock.message"))
{
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setFont(uiFont(FontSize::callout));
    auto* unlock = identify(new Button(
                                Tr::tr("Entsperren"), [&lock] { lock.promptUnlock(); }, Button::Role::Primary),
                            "lock.unlock");
    auto* stack = new QWidget;
    stack->setMaximumWidth(420);
    stack->setLayout(
        padded(24, vbox(16, {
                                aligned(new SymbolView("lock.fill", 44, Palette::accent), Qt::AlignHCenter),
                                aligned(heading(Tr::tr("Quillmoor ist gesperrt"), FontSize::title3), Qt::AlignHCenter),
                                m_message,
                                aligned(unlock, Qt::AlignHCenter),
                            })));
    setLayout(vbox(0, {Stretch(), aligned(stack, Qt::AlignHCenter), Stretch()}));
    showMessage();
    connect(&lock, &AppLock::messageChanged, this, &LockView::showMessage);
}

void LockView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::background);
}

void LockView::showMessage()
{
    m_message->setTextOrHide(m_lock.message().value_or(QString()));
}

} // namespace qm
