#include "Quillmoor/sshimport/ImportPreviewRows.h"

#include "Quillmoor/ui/Badge.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/PlainText.h"
#include "Quillmoor/ui/Switch.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {
namespace {

Label* caption(const QString& text, const QColor& color = Palette::secondary)
{
    return paragraph(text, uiFont(FontSize::caption), color);
}

/// One line, shortened when space runs out, with the whole text in its tooltip. Unlike wrapping text it is measured
/// once, which a list of thousands of hosts needs.
Label* singleLine(const QString& text, int size, const QColor& color = Palette::secondary)
{
    auto* label = new Label(text, uiFont(size), color);
    setPlainToolTip(label, text);
    return label;
}

QString addressLine(const SSHFolder::ConfiguredHost& host)
{
    const QString line = host.imported.user.value_or(QString()) + '@' + host.imported.hostName;
    return host.port() == 22 ? line : line + ':' + QString::number(host.port());
}

Label* hostKeyCount(qsizetype count)
{
    if (count > 0) {
        const QString text = count == 1 ? Tr::tr("1 Host-Key") : Tr::tr("%1 Host-Keys").arg(count);
        return new Label(text, uiFont(FontSize::caption), Palette::secondary);
    }
    auto* none = new Label(Tr::tr("kein Host-Key"), uiFont(FontSize::caption), Palette::orange);
    setPlainToolTip(none, Tr::tr("Beim ersten Verbinden fragt Quillmoor nach."));
    return none;
}

} // namespace

ImportPreviewRow::ImportPreviewRow(bool isSelected, bool isStored)
    : m_choice(new Switch(isSelected)),
      m_isStored(isStored)
{
    setColors(withOpacity(Palette::white, 0.04), Qt::transparent);
    m_choice->setEnabled(!isStored);
}

void ImportPreviewRow::setContent(QLayout* content)
{
    setLayout(padded(10, hbox(10, {aligned(m_choice, Qt::AlignTop), stretched(content)})));
}

QLayout* ImportPreviewRow::nameLine(const QString& name, QFont::Weight weight) const
{
    m_choice->setAccessibleName(name);
    QWidget* badge = m_isStored ? new Badge(Tr::tr("schon vorhanden")) : nullptr;
    return hbox(8, {new Label(name, uiFont(FontSize::body, weight)), badge, Stretch()});
}

ImportPreviewKeyRow::ImportPreviewKeyRow(const SSHImportService::KeyCandidate& key,
                                         std::function<void(Secret)> passphraseChanged)
    : ImportPreviewRow(key.selected, key.alreadyImported)
{
    auto* summary = new Label(displayName(key.info.kind) + " · " + key.info.fingerprint, monoFont(FontSize::caption),
                              Palette::secondary);
    QBoxLayout* lines = vbox(6, {vbox(2, {nameLine(key.fileName, QFont::Medium), summary})});
    setContent(lines);

    if (key.info.encrypted && !key.alreadyImported) {
        auto* passphrase = new PasswordField(Tr::tr("Passphrase"));
        passphrase->setText(key.passphrase.text());
        append(lines, passphrase);
        passphrase->setVisible(key.selected);
        connect(choice(), &Switch::toggled, passphrase, &QWidget::setVisible);
        connect(passphrase, &QLineEdit::textChanged, this, [=] { passphraseChanged(passphrase->secret()); });
    }
    if (key.error)
        append(lines, caption(*key.error, Palette::red));
}

ImportPreviewHostRow::ImportPreviewHostRow(const SSHImportService::HostCandidate& host)
    : ImportPreviewRow(host.selected, host.alreadyExists)
{
    QBoxLayout* lines =
        vbox(2, {nameLine(host.imported.alias, QFont::DemiBold), singleLine(addressLine(host), FontSize::callout)});
    if (!host.imported.identityFiles.isEmpty())
        append(lines, singleLine(host.imported.identityFiles.join(", "), FontSize::caption));
    for (const QString& warning : host.imported.warnings)
        append(lines, singleLine(warning, FontSize::caption, Palette::orange));

    Label* count = hostKeyCount(host.knownHostKeys.size());
    count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setContent(hbox(10, {stretched(lines), aligned(count, Qt::AlignTop)}));
}

} // namespace qm
