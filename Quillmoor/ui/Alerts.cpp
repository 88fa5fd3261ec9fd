#include "Quillmoor/ui/Alerts.h"

#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Sheet.h"
#include "Quillmoor/ui/ShownText.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

namespace {

/// Titles and messages hold names from outside, and no message is longer than a line of the widest screen.
Sheet* makeAlert(QWidget* owner, const QString& title, const QString& message)
{
    auto* sheet = new Sheet(owner, {}, 400);
    sheet->setWindowTitle(shownText(title));
    sheet->body()->addWidget(paragraph(shownText(title), uiFont(FontSize::title2, QFont::Bold)));
    if (!message.isEmpty())
        sheet->body()->addWidget(paragraph(shownText(message), uiFont(), Palette::secondary));
    return sheet;
}

Button* addAcceptButton(Sheet* sheet, const QString& title, Button::Role role = Button::Role::Primary)
{
    const auto accept = [sheet] { sheet->accept(); };
    return sheet->addDefaultButton(title, accept, role);
}

} // namespace

Sheet* showAlert(QWidget* owner, const QString& title, const QString& message, const QString& buttonIdentifier)
{
    Sheet* sheet = makeAlert(owner, title, message);
    identify(addAcceptButton(sheet, Tr::tr("OK")), buttonIdentifier);
    sheet->open();
    return sheet;
}

Sheet* askToConfirm(QWidget* owner, const Confirmation& question, std::function<void()> action)
{
    Sheet* sheet = makeAlert(owner, question.title, question.message);
    const auto role = question.isDestructive ? Button::Role::Destructive : Button::Role::Primary;
    identify(sheet->addCancelButton(), question.cancelIdentifier);
    identify(addAcceptButton(sheet, question.confirm, role), question.confirmIdentifier);
    QObject::connect(sheet, &QDialog::accepted, owner, std::move(action));
    sheet->open();
    return sheet;
}

Sheet* askForText(QWidget* owner, const TextQuestion& question, std::function<void(const QString&)> action)
{
    Sheet* sheet = makeAlert(owner, question.title, {});
    auto* field = new TextField(question.placeholder);
    field->setText(question.text);
    field->selectAll();
    sheet->body()->addWidget(field);
    sheet->addCancelButton();
    addAcceptButton(sheet, question.confirm);
    QObject::connect(sheet, &QDialog::accepted, owner, [field, action = std::move(action)] { action(field->text()); });
    sheet->open();
    return sheet;
}

} // namespace qm
