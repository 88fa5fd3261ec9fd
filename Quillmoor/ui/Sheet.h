#pragma once

#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Layout.h"

#include <QDialog>
#include <QPointer>

namespace qm {

class Label;
class SymbolLabel;

/// A card over the middle of a window, which it dims and blocks. Make it with `new`, fill it and call open(). It
/// deletes itself when it closes (accept(), reject(), Escape) and ends with its owner.
///
/// From the top: the title, body(), messages(), the error line, footer(). The height follows the content; where the
/// window is too low for that, the body scrolls.
class Sheet : public QDialog {
    Q_OBJECT

public:
    /// The owner is any widget of the window. An empty title leaves the heading out.
    Sheet(QWidget* owner, const QString& title, int width = 520);
    ~Sheet() override;

    void setTitle(const QString& title);
    /// A line that stays in view with the title.
    void setSubtitle(const QString& text);
    /// A height of its own, for a sheet with a list or a text that takes up the room.
    void setPreferredHeight(int height);

    QBoxLayout* body() const { return m_body; }
    /// Stays in view below the body, for the problems that keep the default button disabled.
    QBoxLayout* messages() const { return m_messages; }
    /// Begins with flexible space; insertWidget(0, …) puts something at its left end.
    QBoxLayout* footer() const { return m_footer; }

    /// Shows the text in the red error line; an empty one hides that.
    void setError(const QString& text);
    SymbolLabel* errorLine() const { return m_error; }

    /// Shows the page in the body in place of everything there before. The buttons added from now on belong to this
    /// page and leave with it; those added before the first page belong to the whole sheet. The focus goes to the
    /// page's first field, else to the sheet itself, so that Return means the default button of the page shown.
    void showPage(QWidget* page);

    /// Buttons appear in the order they are added. None closes the sheet unless its action does, and none acts while
    /// it is hidden or once its page has gone.
    Button* addButton(const QString& title, std::function<void()> action, Button::Role role = Button::Role::Normal);
    /// "Abbrechen", which rejects the sheet as Escape does.
    Button* addCancelButton();
    /// The button that Return presses. Of several, that is the one that is shown.
    Button* addDefaultButton(const QString& title, std::function<void()> action,
                             Button::Role role = Button::Role::Primary);

    void setVisible(bool visible) override;

protected:
    /// Fills the sheet up to its edges with this, in place of all its usual parts.
    void setEdgeToEdge(QLayout* content);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* ownerWindow() const { return parentWidget()->window(); }
    void fit();
    void focusFirstField();

    int m_width;
    int m_preferredHeight = 0;
    Label* m_title;
    Label* m_subtitle;
    QBoxLayout* m_body;
    QBoxLayout* m_messages;
    SymbolLabel* m_error;
    QBoxLayout* m_footer;
    QList<QPointer<Button>> m_defaultButtons;
    /// Counts the pages shown; 0 stands for the sheet as a whole.
    int m_page = 0;
    QList<QPointer<Button>> m_pageButtons;
    QPointer<QWidget> m_shade;
};

/// The sheet or file dialog that blocks the window, the topmost of a stack; null when there is none.
QDialog* attachedSheet(const QWidget* window);

} // namespace qm
