#pragma once

#include <QObject>

namespace qm {

/// Puts plain text on the clipboard and announces it.
void copyToPasteboard(const QString& text);

/// Tells of every copyToPasteboard.
class PasteboardNotifier : public QObject {
    Q_OBJECT

public:
    static PasteboardNotifier& shared();

signals:
    void copied(const QString& text);
};

} // namespace qm
