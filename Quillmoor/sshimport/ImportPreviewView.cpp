#include "Quillmoor/sshimport/ImportPreviewView.h"

#include "Quillmoor/sshimport/ImportPreviewRows.h"
#include "Quillmoor/ui/Alerts.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/PlainText.h"
#include "Quillmoor/ui/Spinner.h"
#include "Quillmoor/ui/Switch.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QElapsedTimer>
#include <QTimer>

namespace qm {
namespace {

// A slice of rows that the window builds, lays out and paints in a few frames.
constexpr qsizetype hostRowsAtOnce = 50;
// A scan that takes longer says how far it has come.
constexpr qint64 quietScanMilliseconds = 1000;

QString keyCount(qsizetype count)
{
    return count == 1 ? Tr::tr("1 Key") : Tr::tr("%1 Keys").arg(count);
}

QString hostCount(qsizetype count)
{
    return count == 1 ? Tr::tr("1 Host") : Tr::tr("%1 Hosts").arg(count);
}

QWidget* section(QBoxLayout* content)
{
    auto* card = new Card(padded(16, content));
    card->setRadius(12);
    return card;
}

Label* sectionTitle(const QString& text)
{
    return heading(text, FontSize::body);
}

Button* compactButton(const QString& title)
{
    auto* button = new Button(title);
    button->setCompact();
    return button;
}

/// Collapsed until its title is clicked; the card that an import draws anew keeps it as the user left it.
QLayout* skippedFiles(const QList<SSHFolder::SkippedFile>& files, bool& isOpen)
{
    QBoxLayout* lines = padded(8, 0, vbox(6));
    for (const SSHFolder::SkippedFile& file : files) {
        auto* name = new Label(file.fileName, uiFont(FontSize::callout));
        auto* reason = new Label(file.reason, uiFont(FontSize::caption), Palette::secondary);
        reason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setPlainToolTip(reason, file.reason);
        append(lines, hbox(8, {name, stretched(reason)}));
    }
    QWidget* list = boxed(lines);
    auto* title = new Button(Tr::tr("Übersprungen (%1)").arg(files.size()), {}, Button::Role::Plain);
    title->setCompact();
    title->setSymbol(isOpen ? "chevron.down" : "chevron.right");
    if (!isOpen)
        list->hide();
    QObject::connect(title, &Button::clicked, list, [=, &isOpen] {
        isOpen = !isOpen;
        list->setVisible(isOpen);
        title->setSymbol(isOpen ? "chevron.down" : "chevron.right");
    });
    return vbox(4, {aligned(title, Qt::AlignLeft), list});
}

} // namespace

ImportPreviewView::ImportPreviewView(ModelContext& context, QWidget* owner)
    : Sheet(owner, Tr::tr("Import aus ~/.ssh"), 660),
      m_context(context),
      m_spinner(new Spinner),
      m_selection(new Label({}, uiFont(FontSize::callout), Palette::secondary))
{
    setPreferredHeight(620);
    setSubtitle(Tr::tr("Einmaliger Import. Quillmoor ändert deine Dateien nicht."));
    footer()->insertWidget(0, m_selection);
    footer()->insertWidget(1, m_spinner);
    addCancelButton();
    m_import = addDefaultButton(Tr::tr("Importieren"), [this] { runImport(); });
    followScan();
    scan();
}

QCoro::Task<> ImportPreviewView::scan()
{
    const QPointer alive(this);
    setBusy(true);
    auto scanning = m_service.scan(m_context);
    co_await scanning;
    if (alive)
        showCandidates();
}

void ImportPreviewView::followScan()
{
    auto* progress = new Label({}, uiFont(FontSize::callout), Palette::secondary);
    progress->hide();
    append(body(), boxed(vbox(0, {progress, Stretch()})));
    // Goes with the line when the candidates take the body's place.
    auto* ticks = new QTimer(progress);
    QElapsedTimer clock;
    clock.start();
    connect(ticks, &QTimer::timeout, progress, [this, progress, clock] {
        const HashedNameSearch* search = m_service.search();
        if (clock.elapsed() < quietScanMilliseconds || !search || search->total() == 0)
            return;
        progress->setText(
            Tr::tr("Gehashte Einträge in known_hosts geprüft: %1 von %2").arg(search->checked()).arg(search->total()));
        progress->show();
    });
    ticks->start(100);
}

QCoro::Task<> ImportPreviewView::runImport()
{
    const QPointer alive(this);
    setBusy(true);
    try {
        auto importing = m_service.importSelected(m_context);
        const SSHImportService::Result result = co_await importing;
        if (alive)
            report(result);
    } catch (const std::exception& error) {
        if (alive)
            setError(describe(error));
    }
    if (alive)
        showCandidates();
}

void ImportPreviewView::report(const SSHImportService::Result& result)
{
    if (!result.failedKeys.isEmpty())
        return setError(Tr::tr("Nicht importiert: %1 – Passphrase prüfen.").arg(result.failedKeys.join(", ")));
    setError({});
    const QString hostKeys =
        result.knownHosts == 1 ? Tr::tr("1 Host-Key") : Tr::tr("%1 Host-Keys").arg(result.knownHosts);
    const QString counts =
        Tr::tr("Importiert: %1, %2, %3").arg(hostCount(result.hosts), keyCount(result.keys), hostKeys);
    connect(showAlert(this, Tr::tr("Import fertig"), counts), &QDialog::finished, this, &QDialog::accept);
}

void ImportPreviewView::showCandidates()
{
    QBoxLayout* warnings = vbox(6);
    for (const QString& warning : m_service.warnings()) {
        append(warnings,
               new SymbolLabel("exclamationmark.triangle.fill", warning, uiFont(FontSize::callout), Palette::orange));
    }
    m_candidates = boxed(vbox(16, {warnings, keysCard(), hostsCard(), knownHostsCard(), Stretch()}));
    showPage(m_candidates);
    setBusy(false);
}

QWidget* ImportPreviewView::keysCard()
{
    const qsizetype count = m_service.keys().size();
    QBoxLayout* rows = vbox(8, {sectionTitle(Tr::tr("Keys (%1)").arg(count))});
    if (count == 0)
        append(rows, note(Tr::tr("Keine Keys gefunden.")));
    for (qsizetype index = 0; index < count; ++index) {
        auto* row = new ImportPreviewKeyRow(m_service.keys().at(index), [this, index](Secret passphrase) {
            m_service.keys()[index].passphrase = std::move(passphrase);
        });
        connect(row->choice(), &Switch::toggled, this, [this, index](bool isOn) {
            m_service.keys()[index].selected = isOn;
            updateFooter();
        });
        append(rows, row);
    }
    if (!m_service.skipped().isEmpty())
        append(rows, skippedFiles(m_service.skipped(), m_showsSkipped));
    return section(rows);
}

QWidget* ImportPreviewView::hostsCard()
{
    const qsizetype count = m_service.hosts().size();
    Button* all = compactButton(Tr::tr("Alle"));
    Button* none = compactButton(Tr::tr("Keine"));
    // Rows that are not there yet take their switch's state from the hosts.
    connect(all, &Button::clicked, this, [this] {
        for (SSHImportService::HostCandidate& host : m_service.hosts())
            host.selected = !host.alreadyExists;
        updateFooter();
    });
    connect(none, &Button::clicked, this, [this] {
        for (SSHImportService::HostCandidate& host : m_service.hosts())
            host.selected = false;
        updateFooter();
    });
    QBoxLayout* rows = vbox(8, {hbox(6, {sectionTitle(Tr::tr("Hosts (%1)").arg(count)), Stretch(), all, none})});
    if (count == 0)
        append(rows, note(Tr::tr("Keine Hosts gefunden.")));
    QWidget* card = section(rows);
    addHostRows(rows, all, none, 0);
    return card;
}

void ImportPreviewView::addHostRows(QBoxLayout* rows, Button* all, Button* none, qsizetype from)
{
    const qsizetype to = std::min(from + hostRowsAtOnce, m_service.hosts().size());
    // Shown as one, since every widget that is shown by itself lays out the whole list again.
    QBoxLayout* slice = vbox(8);
    for (qsizetype index = from; index < to; ++index) {
        auto* row = new ImportPreviewHostRow(m_service.hosts().at(index));
        Switch* choice = row->choice();
        connect(choice, &Switch::toggled, this, [this, index](bool isOn) {
            m_service.hosts()[index].selected = isOn;
            updateFooter();
        });
        connect(all, &Button::clicked, choice, [choice] { choice->setChecked(choice->isEnabled()); });
        connect(none, &Button::clicked, choice, [choice] { choice->setChecked(false); });
        append(slice, row);
    }
    // Host rows are single lines, whose height does not depend on the width; fixed, it spares them from being laid
    // out again each time the list grows.
    QWidget* sliceBox = boxed(slice);
    sliceBox->ensurePolished();
    sliceBox->setFixedHeight(sliceBox->sizeHint().height());
    append(rows, sliceBox);
    // The rest after the window has had its turn; the card takes the unfinished work with it when it goes.
    if (to < m_service.hosts().size())
        QTimer::singleShot(0, all, [=, this] { addHostRows(rows, all, none, to); });
}

QWidget* ImportPreviewView::knownHostsCard()
{
    QBoxLayout* rows = vbox(8, {sectionTitle(Tr::tr("Known Hosts")),
                                note(Tr::tr("Host-Keys der ausgewählten Hosts werden mit übernommen."))});
    if (const qsizetype others = m_service.otherKnownHosts().size(); others > 0) {
        const QString title = others == 1
                                  ? Tr::tr("Auch den übrigen Eintrag aus known_hosts übernehmen")
                                  : Tr::tr("Auch die übrigen %1 Einträge aus known_hosts übernehmen").arg(others);
        auto* choice = new Switch(m_service.importOtherKnownHosts());
        choice->setAccessibleName(title);
        connect(choice, &Switch::toggled, this, [this](bool isOn) {
            m_service.setImportOtherKnownHosts(isOn);
            updateFooter();
        });
        append(rows, hbox(10, {choice, stretched(paragraph(title, uiFont(FontSize::callout)))}));
    }
    return section(rows);
}

void ImportPreviewView::setBusy(bool busy)
{
    m_busy = busy;
    m_spinner->setVisible(busy);
    if (m_candidates)
        m_candidates->setEnabled(!busy);
    updateFooter();
}

void ImportPreviewView::updateFooter()
{
    m_selection->setText(Tr::tr("%1, %2 ausgewählt")
                             .arg(keyCount(m_service.selectedKeyCount()), hostCount(m_service.selectedHostCount())));
    m_import->setEnabled(!m_busy && m_service.canImport());
}

} // namespace qm
