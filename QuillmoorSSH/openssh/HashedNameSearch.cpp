#include "QuillmoorSSH/openssh/HashedNameSearch.h"

// The low-level digest keeps its state in a plain struct, which a copy duplicates without the heap; a context of the
// high-level interface is duplicated by allocating, and each name under each salt takes no more than two blocks.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

namespace qm {
namespace {

// The keyed hashes in one share of the work: a few milliseconds, so that a cancel takes hold at once, and enough that
// the cores seldom meet at the counter.
constexpr qsizetype hashesAtOnce = 16'384;

/// HMAC-SHA1 under one salt, whose inner and outer states are computed once.
class SaltedHash {
public:
    explicit SaltedHash(std::string_view salt)
    {
        unsigned char key[SHA_CBLOCK] = {};
        if (salt.size() > SHA_CBLOCK)
            SHA1(reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), key);
        else
            std::memcpy(key, salt.data(), salt.size());
        m_inner = padded(key, 0x36);
        m_outer = padded(key, 0x5c);
    }

    /// The digest of the name, as the bytes of a hashed name are compared.
    std::string_view digest(const QByteArray& name, unsigned char (&digest)[SHA_DIGEST_LENGTH]) const
    {
        SHA_CTX state = m_inner;
        SHA1_Update(&state, name.constData(), name.size());
        SHA1_Final(digest, &state);
        state = m_outer;
        SHA1_Update(&state, digest, SHA_DIGEST_LENGTH);
        SHA1_Final(digest, &state);
        return {reinterpret_cast<const char*>(digest), SHA_DIGEST_LENGTH};
    }

private:
    static SHA_CTX padded(const unsigned char (&key)[SHA_CBLOCK], unsigned char pad)
    {
        unsigned char block[SHA_CBLOCK];
        for (int index = 0; index < SHA_CBLOCK; ++index)
            block[index] = key[index] ^ pad;
        SHA_CTX state;
        SHA1_Init(&state);
        SHA1_Update(&state, block, SHA_CBLOCK);
        return state;
    }

    SHA_CTX m_inner;
    SHA_CTX m_outer;
};

} // namespace

std::vector<std::vector<qsizetype>> HashedNameSearch::run(std::vector<Name> hidden, const QByteArrayList& wanted)
{
    m_checked = 0;
    m_total = qsizetype(hidden.size());
    std::vector<std::vector<qsizetype>> positions(wanted.size());
    if (hidden.empty() || wanted.isEmpty())
        return positions;

    // Names under the same salt are grouped, so that one digest of each name wanted serves the whole group.
    std::ranges::sort(hidden, {}, [](const Name& name) { return std::pair(name.salt, name.hash); });
    std::vector<Group> groups;
    for (auto group = hidden.cbegin(); group != hidden.cend();) {
        const auto end = std::find_if(group, hidden.cend(), [&](const Name& name) { return name.salt != group->salt; });
        groups.emplace_back(group, end);
        group = end;
    }

    const qsizetype groupsAtOnce = std::max<qsizetype>(1, hashesAtOnce / wanted.size());
    const qsizetype shares = (qsizetype(groups.size()) + groupsAtOnce - 1) / groupsAtOnce;
    const qsizetype helpers = std::min<qsizetype>(shares, std::max(1U, std::thread::hardware_concurrency())) - 1;
    std::atomic<qsizetype> next = 0;
    std::vector<std::vector<Match>> found(helpers + 1);
    {
        std::vector<std::jthread> threads;
        try {
            for (qsizetype helper = 1; helper <= helpers; ++helper)
                threads.emplace_back([&, helper] { work(groups, wanted, groupsAtOnce, next, found[helper]); });
        } catch (const std::system_error&) {
            // Fewer threads do the same work.
        }
        work(groups, wanted, groupsAtOnce, next, found[0]);
    }
    for (const std::vector<Match>& matches : found) {
        for (const auto [name, position] : matches)
            positions[name].push_back(position);
    }
    return positions;
}

/// Takes shares of the groups until none is left.
void HashedNameSearch::work(const std::vector<Group>& groups, const QByteArrayList& wanted, qsizetype groupsAtOnce,
                            std::atomic<qsizetype>& next, std::vector<Match>& found)
{
    const auto count = qsizetype(groups.size());
    for (qsizetype first = next.fetch_add(groupsAtOnce); first < count && !m_cancelled;
         first = next.fetch_add(groupsAtOnce)) {
        const qsizetype last = std::min(first + groupsAtOnce, count);
        for (qsizetype index = first; index < last; ++index) {
            const auto [begin, end] = groups[size_t(index)];
            const SaltedHash salted(begin->salt);
            for (qsizetype name = 0; name < wanted.size(); ++name) {
                unsigned char digest[SHA_DIGEST_LENGTH];
                for (const Name& hit :
                     std::ranges::equal_range(begin, end, salted.digest(wanted[name], digest), {}, &Name::hash))
                    found.push_back({name, hit.position});
            }
        }
        m_checked += groups[size_t(last - 1)].second - groups[size_t(first)].first;
    }
}

} // namespace qm
