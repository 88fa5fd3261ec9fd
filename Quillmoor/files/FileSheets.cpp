/*
 * Builds the sheets in which a file tab asks for a name or permissions, for a decision on a
 * conflict, or for consent to delete. Each function reads the pending request from the browser
 * session, which must therefore hold one when it is called. The buttons carry only the answer
 * back, and the session applies it to the request it still keeps.
 */
#include "Quillmoor/files/FileSheets.h"

#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/files/FileTexts.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Sheet.h"
#include "Quillmoor/ui/Switch.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

namespace {

/// Only its buttons answer the question.
class ConflictSheet : public Sheet {
public:
    using Sheet::Sheet;

    // Ignoring the call leaves the sheet open, so it cannot be dismissed without a ConflictChoice
    // reaching the session.
    void reject() override {}
};

Label* explanation(const QString& text)
{
    return paragraph(text, uiFont(FontSize::callout), Palette::secondary);
}

QString titleOf(FilePrompt::Kind kind)
{
    switch (kind) {
    case FilePrompt::Kind::newFolder: return Tr::tr("Neuer Ordner");
    case FilePrompt::Kind::rename: return Tr::tr("Umbenennen");
    // Leaves the switch for the return below, so the function has a result on each path.
    case FilePrompt::Kind::permissions: break;
    }
    return Tr::tr("Rechte ändern");
}

} // namespace

Sheet* makePromptSheet(QWidget* owner, FileBrowserSession& browser)
{
    // This reference serves only while the sheet is built. The callbacks capture the session and
    // the field instead, so they do not depend on the prompt staying where it is.
    const FilePrompt& prompt = *browser.prompt();
    auto* sheet = new Sheet(owner, titleOf(prompt.kind), 360);
    // Only this kind reads the entry, which must be set here; a new folder has none.
    if (prompt.kind == FilePrompt::Kind::permissions) {
        append(sheet->body(), vbox(4, {explanation(Tr::tr("Oktal, z. B. 644 oder 755")),
                                       explanation(Tr::tr("Aktuell: %1").arg(prompt.entry->permissionString()))}));
    }
    auto* field = identify(new TextField(titleOf(prompt.kind)), "prompt.field");
    field->setText(prompt.text);
    // With the whole text selected, typing replaces the suggestion at once.
    field->selectAll();
    append(sheet->body(), field);

    identify(sheet->addCancelButton(), "prompt.cancel");
    identify(sheet->addDefaultButton(Tr::tr("OK"), [&browser, field] { browser.submitPrompt(field->text()); }),
             "prompt.ok");
    // The cancel button has no callback of its own; dismissing the sheet reaches the session
    // through this signal.
    QObject::connect(sheet, &Sheet::rejected, &browser, &FileBrowserSession::cancelPrompt);
    return sheet;
}

Sheet* makeConflictSheet(QWidget* owner, FileBrowserSession& browser)
{
    const ConflictQuestion& question = browser.conflict()->question;
    auto* sheet = new ConflictSheet(owner, Tr::tr("\"%1\" gibt es schon").arg(question.name), 500);
    auto* forAll = identify(new Switch, "conflict.all");
    forAll->setAccessibleName(Tr::tr("Für alle weiteren Konflikte"));
    append(sheet->body(), explanation(Tr::tr("Im Ziel liegt bereits ein Objekt mit diesem Namen.")));
    append(sheet->body(), vbox(4, {note(Tr::tr("Quelle: %1").arg(FileTexts::sizeAndDate(question.source))),
                                   note(Tr::tr("Ziel: %1").arg(FileTexts::sizeAndDate(question.destination)))}));
    append(sheet->body(), hbox(8, {forAll, stretched(new Label(forAll->accessibleName()))}));

    // Makes one callback for each choice. The switch is read on the click and not now, so skipping
    // with it turned on calls resolveConflict() with `skip` and true.
    const auto answer = [&browser, forAll](ConflictChoice choice) {
        return [&browser, forAll, choice] { browser.resolveConflict(choice, forAll->isChecked()); };
    };
    // An ordinary button rather than addCancelButton(), because cancelling is a choice to be
    // reported here and reject() does nothing.
    identify(sheet->addButton(Tr::tr("Abbrechen"), answer(ConflictChoice::cancel)), "conflict.cancel");
    identify(sheet->addButton(Tr::tr("Überspringen"), answer(ConflictChoice::skip)), "conflict.skip");
    identify(sheet->addButton(Tr::tr("Beide behalten"), answer(ConflictChoice::keepBoth)), "conflict.keepBoth");
    identify(sheet->addDefaultButton(Tr::tr("Ersetzen"), answer(ConflictChoice::replace)), "conflict.replace");
    return sheet;
}

Sheet* makeDeleteSheet(QWidget* owner, FileBrowserSession& browser)
{
    const QString title = Tr::tr("%1 löschen?").arg(FileTexts::items(browser.pendingDelete()->items));
    // The sheet gets no title of its own, since the body shows it beside the symbol; the window
    // title is set separately.
    auto* sheet = new Sheet(owner, {}, 380);
    sheet->setWindowTitle(title);
    append(sheet->body(), new SymbolLabel("trash", title, uiFont(FontSize::title2, QFont::Bold)));
    append(sheet->body(),
           explanation(Tr::tr("Ordner werden mit Inhalt gelöscht. Das lässt sich nicht rückgängig machen.")));

    // The items are not captured: confirmDelete() takes no list, so the session works from its own
    // pending request.
    const auto confirm = [&browser] { browser.confirmDelete(); };
    identify(sheet->addCancelButton(), "delete.cancel");
    identify(sheet->addDefaultButton(Tr::tr("Löschen"), confirm, Button::Role::Destructive), "delete.ok");
    QObject::connect(sheet, &Sheet::rejected, &browser, &FileBrowserSession::cancelDelete);
    return sheet;
}

} // namespace qm
