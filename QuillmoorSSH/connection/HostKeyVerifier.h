#pragma once

#include "QuillmoorSSH/openssh/HostKeyInfo.h"
#include "QuillmoorSSH/openssh/KnownHostRecord.h"

#include <QList>

/// Decides whether the key that a server presents may be trusted.
namespace qm::HostKeyVerifier {

enum class Decision { unknown, trusted, mismatch, conflict };

/// The name under which a host's keys are stored: "host" for port 22, else "[host]:port".
QString pattern(const QString& host, qint64 port);

/// Judges a key by the records of its host's pattern. Records that cannot be read match nothing, but they do keep
/// the host from counting as unknown.
Decision decide(const HostKeyInfo& presented, const QList<KnownHostRecord>& records);

/// The distinct keys among the records that can be read, in their order.
QList<HostKeyInfo> storedKeys(const QList<KnownHostRecord>& records);

} // namespace qm::HostKeyVerifier
