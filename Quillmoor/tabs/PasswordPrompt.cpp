/*
 * Asks for a password and hands it to a callback, together with the wish to remember it. The
 * button and the Return key both end in submit(), which passes on nothing while the field is
 * empty. The prompt does not close itself; that is left to the callbacks' owner.
 */
#include "Quillmoor/tabs/PasswordPrompt.h"

#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QCheckBox>
#include <QKeyEvent>

namespace qm {

PasswordPrompt::PasswordPrompt(const std::optional<QString>& hint, std::function<void()> onCancel, Submit onSubmit)
    : OverlayCard(Palette::accent),
      m_onSubmit(std::move(onSubmit)),
      m_field(identify(new PasswordField(Tr::tr("Passwort")), "pw.field")),
      m_remember(new QCheckBox(Tr::tr("Im Schlüsselbund merken")))
{
    auto* cancel = new Button(Tr::tr("Abbrechen"), std::move(onCancel));
    auto* confirm = new Button(Tr::tr("Verbinden"), {}, Button::Role::Primary);
    // textChanged comes only with a change, so the button must start out disabled to match the
    // empty field.
    confirm->setEnabled(false);
    connect(confirm, &Button::clicked, this, &PasswordPrompt::submit);
    connect(m_field, &QLineEdit::textChanged, confirm,
            [confirm](const QString& text) { confirm->setEnabled(!text.isEmpty()); });
    m_remember->setChecked(true);
    // A click on the box leaves the focus in the password field, so typing can go on.
    m_remember->setFocusPolicy(Qt::TabFocus);

    appendTitle("lock", Tr::tr("Passwort"), Palette::text);
    if (hint)
        append(items(), paragraph(*hint, uiFont(), Palette::red));
    append(items(), m_field);
    append(items(), m_remember);
    append(items(), hbox(8, {identify(cancel, "pw.cancel"), Stretch(), identify(confirm, "pw.submit")}));
    setFocusProxy(m_field);
}

void PasswordPrompt::showEvent(QShowEvent*)
{
    focusAfterDelay(m_field);
}

void PasswordPrompt::keyPressEvent(QKeyEvent* event)
{
    // A Return repeated by a held key is treated like other keys and submits nothing.
    if (isFreshReturn(*event))
        submit();
    else
        OverlayCard::keyPressEvent(event);
}

void PasswordPrompt::submit()
{
    Secret password = m_field->secret();
    if (password.isEmpty())
        return;
    // Emptied before the callback runs, so that the typed text does not stay in the field.
    m_field->clear();
    m_onSubmit(std::move(password), m_remember->isChecked());
}

} // namespace qm
