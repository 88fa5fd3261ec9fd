#include "Quillmoor/exports/VaultService.h"
#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/store/ModelContext.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QDir>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace qm::VaultService {
namespace {

using OpenSSHExport::KeyEntry;

std::optional<SSHKeyRef> loginKey(const Host& host, const ModelContext& context)
{
    return host.authMethod() == AuthMethod::key ? effectiveSettings(host, context).key : std::nullopt;
}

/// Someone's project or a link may have the folder's name too, and a question is too little to stand before deleting
/// it.
bool isEarlierExport(const QFileInfo& folder)
{
    if (folder.isSymLink() || !folder.isDir())
        return false;
    const QDir contents(folder.filePath(), {}, QDir::NoSort,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QFileInfoList entries = contents.entryInfoList();
    return entries.isEmpty() || (contents.exists("config") && std::ranges::all_of(entries, &QFileInfo::isFile));
}

/// An empty folder with mode 700 beside the given path.
QString makeDraftFolder(const QString& path)
{
    QByteArray name = QFile::encodeName(QFileInfo(path).path()) + "/.quillmoor-XXXXXX";
    if (!::mkdtemp(name.data()))
        throw FileError(path, errno);
    return QFile::decodeName(name);
}

bool renameFolder(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void replaceFolder(const QString& path, const QString& draft)
{
    const QString earlier = draft + "-old";
    const bool replaces = renameFolder(path, earlier);
    if (!renameFolder(draft, path)) {
        const int code = errno;
        if (replaces)
            renameFolder(earlier, path);
        throw FileError(path, code);
    }
    if (replaces)
        QDir(earlier).removeRecursively();
}

} // namespace

QList<OpenSSHExport::HostEntry> openSSHHostEntries(const QList<Host>& hosts, const ModelContext& context)
{
    QList<OpenSSHExport::HostEntry> entries;
    for (const Host& host : hosts) {
        const EffectiveSettings effective = effectiveSettings(host, context);
        const std::optional<HostGroup> group = context.get<HostGroup>(host.groupID);
        const std::optional<SSHKeyRef> key = loginKey(host, context);
        entries.append({.name = host.displayName(),
                        .address = host.address,
                        .port = host.port,
                        .user = effective.user,
                        .group = group ? std::optional(group->name) : std::nullopt,
                        .keyID = key ? std::optional(key->id) : std::nullopt,
                        .authMethod = host.authMethodRaw,
                        .tmux = effective.tmux,
                        .startCommand = host.startCommand,
                        .legacyAlgorithms = host.legacyAlgorithms});
    }
    return entries;
}

QCoro::Task<QList<KeyEntry>> openSSHKeyEntries(QList<Host> hosts, bool withKeys, const ModelContext& context)
{
    QList<KeyEntry> entries;
    for (const Host& host : std::as_const(hosts)) {
        const std::optional<SSHKeyRef> key = loginKey(host, context);
        if (!key || std::ranges::count(std::as_const(entries), key->id, &KeyEntry::id) > 0)
            continue;
        const QString publicKey = key->publicKeyOpenSSH.split(' ', Qt::SkipEmptyParts).mid(0, 2).join(' ');
        entries.append({key->id, key->name, publicKey, key->fingerprint});
    }
    return inBackground([entries, withKeys]() mutable {
        if (withKeys) {
            for (KeyEntry& entry : entries)
                entry.material = KeyStore::loadKey(entry.id);
        }
        return entries;
    });
}

void writeOpenSSHFolder(const OpenSSHExport::Result& result, const QString& path)
{
    if (const QFileInfo present(path); (present.exists() || present.isSymLink()) && !isEarlierExport(present))
        throw FileError(path, EEXIST, Tr::tr("Existiert schon und ist kein früherer Export."));

    const QString draft = makeDraftFolder(path);
    const QScopeGuard removeDraft([&] { QDir(draft).removeRecursively(); });
    for (const auto& [name, text] : result.files.asKeyValueRange())
        writeAtomically(draft + '/' + name, text.toUtf8(), result.privateKeyFiles.contains(name) ? 0600 : 0644);
    replaceFolder(path, draft);
}

} // namespace qm::VaultService
