#pragma once

#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Sheet.h"
#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorSSH/vault/VaultContent.h"

#include <QCoroTask>

namespace qm {

class FormSection;
class Spinner;

/// What the sheets for export and import share: one page at a time, slow steps beside a spinner, and a last page that
/// only closes.
class VaultSheet : public Sheet {
    Q_OBJECT

protected:
    /// The prefix begins the identifiers of the shared controls.
    VaultSheet(QWidget* owner, const QString& title, QString prefix, int width);

    /// Gives the widget the identifier that this sheet has for the name.
    template <typename Widget>
    Widget* named(Widget* widget, const QString& name) const
    {
        return identify(widget, m_prefix + '.' + name);
    }

    /// A switch that keeps the kind in the selection or out of it.
    void addContentSwitch(FormSection& section, VaultContent kind, VaultContents& selection);

    /// A page with "Abbrechen" in the bar; its own buttons follow.
    void showPage(QWidget* page);
    /// Ends with the green message and the lines below it, and "Fertig" alone in the bar.
    void showDone(const QString& message, const QList<QWidget*>& details);

    /// Waits for a slow step, then goes on with its result or shows its error; neither once the sheet has closed.
    template <typename T, typename Next>
    QCoro::Task<> perform(QCoro::Task<T> step, Next next)
    {
        const QPointer<VaultSheet> self(this);
        const auto isOpen = [&self] { return self && self->isVisible(); };
        setError({});
        setWorking(true);
        try {
            T result = co_await step;
            if (isOpen()) {
                setWorking(false);
                next(std::move(result));
            }
        } catch (const std::exception& error) {
            if (isOpen()) {
                setWorking(false);
                setError(describe(error));
            }
        }
    }

    bool isWorking() const { return m_isWorking; }
    /// Brings the controls in line with the state; also called when work begins and ends.
    virtual void refresh() = 0;

    /// The one of the page shown.
    Button* cancelButton() const { return m_cancel; }

private:
    void setWorking(bool isWorking);

    QString m_prefix;
    Spinner* m_spinner;
    QPointer<Button> m_cancel;
    bool m_isWorking = false;
};

/// A line of a page that asks for attention.
Label* warningLine(const QString& text);

} // namespace qm
