#pragma once

#include <QByteArrayList>

#include <atomic>
#include <string_view>
#include <vector>

namespace qm {

/// Looks for names among the hashed names of known_hosts. As ssh-keygen -H hides each name under a salt of its own,
/// every name costs a keyed hash for every line, so the lines are shared out among all cores.
///
/// Another thread may follow it and cancel it.
class HashedNameSearch {
public:
    /// A hashed name, with the position of its entry.
    struct Name {
        std::string_view salt;
        std::string_view hash;
        qsizetype position;
    };

    /// For each of the names wanted, the positions of the hashed names that hide it, in no order. Once cancelled, it
    /// ends soon with what it has found so far.
    std::vector<std::vector<qsizetype>> run(std::vector<Name> hidden, const QByteArrayList& wanted);

    /// How many of the hashed names have been compared with every name wanted, of how many.
    qsizetype checked() const { return m_checked; }
    qsizetype total() const { return m_total; }

    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

private:
    struct Match {
        qsizetype wanted;
        qsizetype position;
    };
    /// The hashed names of one salt.
    using Group = std::pair<std::vector<Name>::const_iterator, std::vector<Name>::const_iterator>;

    void work(const std::vector<Group>& groups, const QByteArrayList& wanted, qsizetype groupsAtOnce,
              std::atomic<qsizetype>& next, std::vector<Match>& found);

    std::atomic<qsizetype> m_checked = 0;
    std::atomic<qsizetype> m_total = 0;
    std::atomic<bool> m_cancelled = false;
};

} // namespace qm
