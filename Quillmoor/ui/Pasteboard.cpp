/*
 * The clipboard is set before the shared notifier emits, so it already has the new text when
 * listeners run.
 */
#include "Quillmoor/ui/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qm {

void copyToPasteboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    emit PasteboardNotifier::shared().copied(text);
}

PasteboardNotifier& PasteboardNotifier::shared()
{
    static PasteboardNotifier notifier;
    return notifier;
}

} // namespace qm
