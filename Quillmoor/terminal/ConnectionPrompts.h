#pragma once

#include "QuillmoorPlatform/base/Secret.h"

#include <QWidget>

#include <functional>

class QBoxLayout;
class QCheckBox;

namespace qm {

class Card;
class PasswordField;
struct HostKeyInfo;

/// Dims all of its area and shows a card in the middle, which scrolls when there is too little room for it. Terminal
/// tabs and file panes lay the three below over their content.
class OverlayCard : public QWidget {
    Q_OBJECT

protected:
    explicit OverlayCard(const QColor& tint);

    /// The card's items, from top to bottom.
    QBoxLayout* items() const { return m_items; }

    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QBoxLayout* m_items;
    QWidget* m_content;
    Card* m_card;
};

/// Asks whether to trust the key of a server that is not known yet. It takes the focus, for Return and Escape.
class TrustPrompt : public OverlayCard {
    Q_OBJECT

public:
    TrustPrompt(const QString& pattern, const HostKeyInfo& key, std::function<void(bool trusted)> onAnswer);

protected:
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(bool)> m_onAnswer;
};

/// Asks for a host's password. An empty one is never handed on.
class PasswordPrompt : public OverlayCard {
    Q_OBJECT

public:
    using Submit = std::function<void(Secret password, bool remember)>;

    PasswordPrompt(const std::optional<QString>& hint, std::function<void()> onCancel, Submit onSubmit);

protected:
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void submit();

    Submit m_onSubmit;
    PasswordField* m_field;
    QCheckBox* m_remember;
};

/// Explains why a host is not connected to. The detail is the description of a HostKeyMismatch.
class BlockedPanel : public OverlayCard {
    Q_OBJECT

public:
    explicit BlockedPanel(const QString& detail);
};

} // namespace qm
