#include "Quillmoor/sshimport/ImportDryRun.h"

#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/sshimport/SSHImportService.h"
#include "Quillmoor/store/ModelContainer.h"
#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <cstdio>
#include <cstdlib>

namespace qm {
namespace {

/// Text from the files, with nothing left in it that would end the line or command the terminal.
QString printable(const QString& text)
{
    static const QHash<QChar, QString> named{{'\t', "\\t"}, {'\n', "\\n"}, {'\r', "\\r"}};
    QString result;
    for (const QChar character : text) {
        if (character.category() == QChar::Other_Control)
            result += named.value(character, QString("\\u{%1}").arg(int(character.unicode()), 0, 16));
        else
            result += character;
    }
    return result;
}

QString truth(bool value)
{
    return value ? "true" : "false";
}

QStringList report()
{
    ModelContainer empty;
    SSHImportService service;
    service.offer(SSHFolder::read(StandardFolders::ssh()), empty.mainContext());

    QStringList lines{Tr::tr("Keys:")};
    for (const auto& key : service.keys()) {
        lines.append(
            Tr::tr("  %1 %2 selected=%3 vorhanden=%4")
                .arg(key.fileName, displayName(key.info.kind), truth(key.selected), truth(key.alreadyImported)));
    }
    lines.append(Tr::tr("Übersprungen:"));
    for (const auto& file : service.skipped())
        lines.append("  " + file.fileName + ": " + file.reason);
    lines.append(Tr::tr("Hosts:"));
    for (const auto& host : service.hosts()) {
        lines.append("  " + host.imported.alias + " ids=" + listText(host.imported.identityFiles) +
                     " hostKeys=" + QString::number(host.knownHostKeys.size()));
    }
    lines.append(Tr::tr("Warnungen: %1").arg(listText(service.warnings())));
    return lines;
}

void print(const QStringList& lines)
{
    for (const QString& line : lines)
        std::puts(qUtf8Printable(printable(line)));
}

} // namespace

void runImportDryRunIfRequested()
{
    if (!ThisRun::commandLine().contains("--import-dry-run"))
        return;
    try {
        print(report());
    } catch (const Error& error) {
        print({Tr::tr("Fehler: %1").arg(error.description())});
        std::exit(EXIT_FAILURE);
    }
    std::exit(std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE);
}

} // namespace qm
