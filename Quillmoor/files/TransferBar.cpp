/*
 * Lists a file tab's transfers, one row per job, with progress, a short summary and a button to
 * cancel or hide. The whole list is rebuilt whenever the session reports a change in its
 * transfers, while progress within a job updates only that job's row. Rows keep no state of their
 * own, so rebuilding them in the middle of a transfer loses nothing.
 */
#include "Quillmoor/files/TransferBar.h"

#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Divider.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/PlainText.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QProgressBar>

namespace qm {

namespace {

constexpr int progressSteps = 1000;

QWidget* makeRow(FileBrowserSession& browser, const std::shared_ptr<TransferJob>& job)
{
    auto* label = new Label(job->label(), uiFont(FontSize::callout));
    label->setElideMode(Qt::ElideMiddle);
    auto* bar = new QProgressBar;
    bar->setRange(0, progressSteps);
    bar->setTextVisible(false);
    bar->setFixedWidth(160);
    auto* summary = new Label({}, uiFont(FontSize::caption), Palette::secondary);
    auto* dismiss = new IconButton("xmark.circle.fill", {}, [&browser, job] { browser.dismissTransfer(*job); });
    dismiss->setSizes(13, 22);
    QWidget* row =
        boxed(padded(12, 4, hbox(8, {label, bar, summary, Stretch(), identify(dismiss, "transfer.cancel")})));

    // Holds the job by shared pointer, so the job lives at least as long as its row. The row is
    // the connection's context: deleting it ends the updates and releases that pointer.
    const auto follow = [=] {
        bar->setVisible(!job->result());
        // Half done gives 500 of 1000 steps; a fraction above 1 is held at the full bar.
        bar->setValue(int(std::min(job->progress().fraction(), 1.0) * progressSteps));
        summary->setText(job->summary());
        // The same button serves both cases and calls dismissTransfer either way; only its name
        // follows the state.
        dismiss->setAccessibleName(job->result() ? Tr::tr("Ausblenden") : Tr::tr("Abbrechen"));
        setPlainToolTip(dismiss, dismiss->accessibleName());
    };
    QObject::connect(job.get(), &TransferJob::progressed, row, follow);
    // Has to come after the row is built: showing the bar while it has no parent would open it as
    // a window.
    follow();
    return row;
}

} // namespace

TransferBar::TransferBar(FileBrowserSession& browser) : m_browser(browser)
{
    setLayout(vbox(0));
    setBackground(this, Palette::bar);
    connect(&browser, &FileBrowserSession::transfersChanged, this, &TransferBar::showJobs);
    showJobs();
}

void TransferBar::showJobs()
{
    clearLayout(layout());
    if (!m_browser.transfers().isEmpty())
        layout()->addWidget(new Divider);
    for (const auto& job : m_browser.transfers())
        layout()->addWidget(makeRow(m_browser, job));
}

} // namespace qm
