/*
 * Reads an ssh client configuration with its includes and works out the settings of each host that
 * it names. Reader flattens all texts into one list of blocks in reading order, each with its
 * options and the Host conditions around it. Then each concrete name is resolved: BlockIndex picks
 * the blocks that may apply, and their options are taken over in order, where the first value wins
 * except for identity files, which add up. The index stores positions in the list of blocks, so
 * reading must be finished before it is built.
 */
#include "QuillmoorSSH/openssh/SSHConfigParser.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/openssh/Wildcard.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace qm::SSHConfigParser {
namespace {

// Counts the Include words that are open at once, without the main text: a chain of sixteen is
// read, the seventeenth is refused.
constexpr qsizetype deepestInclude = 16;
// Files that include each other several times over multiply even within that depth.
constexpr int mostIncludedFiles = 10'000;

struct Directive {
    QString keyword;
    QStringList arguments;

    bool is(const char* name) const { return keyword.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }
};

/// The patterns of a Host line, after those of each Host line around the Include lines that led to it.
using Conditions = QList<QStringList>;

struct Block {
    Conditions conditions;
    QList<Directive> options;

    bool appliesTo(const QString& alias) const
    {
        // All conditions must hold, so a Host line in an included file only narrows the one around
        // the Include. Without conditions the block applies to every host, as for options above
        // the first Host line.
        return std::ranges::all_of(conditions,
                                   [&](const QStringList& patterns) { return matchesHostPatterns(patterns, alias); });
    }
};

/// Splits at blanks, with OpenSSH's rules for quotes, backslashes and comments. An open quote gives no words.
QStringList splitWords(QStringView text)
{
    QStringList words;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quote.isNull() && (c == ' ' || c == '\t')) {
            inWord = false;
            continue;
        }
        // A comment starts only where a word could: "a#b" stays one word, while "a #b" gives just
        // "a".
        if (!inWord && c == '#')
            break;
        // An opening quote starts a word too, so "" counts as an empty argument.
        if (!std::exchange(inWord, true))
            words.append(QString());

        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        // Any other backslash stays in the word as it is. An escaped blank joins two parts outside
        // quotes only; within them the blank needs no escape.
        if (c == '\\' && (next == '\\' || next == '"' || next == '\'' || (next == ' ' && quote.isNull())))
            words.last() += text[++i];
        else if (quote.isNull() && (c == '"' || c == '\''))
            quote = c;
        else if (c == quote)
            quote = QChar();
        else
            words.last() += c;
    }
    return quote.isNull() ? words : QStringList();
}

std::optional<Directive> readDirective(const QString& line)
{
    // Accepts "Port 22", "Port=22" and "Port = 22". Blank lines and comments do not match, as the
    // keyword needs at least one character other than "#".
    static const QRegularExpression form(R"(^([^\s=#]+)\s*=?(.*)$)");
    const QRegularExpressionMatch match = form.match(line.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return Directive{match.captured(1), splitWords(match.capturedView(2))};
}

/// Turns a text and all it includes into one list of blocks.
class Reader {
public:
    explicit Reader(const IncludeReader& readInclude) : m_readInclude(readInclude) {}

    void read(const QString& text, const Conditions& outer)
    {
        Conditions conditions = outer;
        bool inMatch = false;
        // Options may come before any Host line, so there must be a block for them to go to.
        blocks.append(Block{conditions});
        for (const QString& line : text.split('\n')) {
            const std::optional<Directive> directive = readDirective(line);
            if (!directive)
                continue;
            if (directive->is("Host")) {
                inMatch = false;
                // Builds on the outer conditions, not the current ones: a Host line ends the one
                // before it in the same text but stays within those around the Include.
                conditions = outer + Conditions{directive->arguments};
                blocks.append(Block{conditions});
                patterns += directive->arguments;
            } else if (directive->is("Match")) {
                inMatch = true;
                warnOnce(Tr::tr("`Match`-Blöcke werden ignoriert."));
            } else if (inMatch) {
                // Skips Include lines as well, until the next Host line or the end of this text.
                continue;
            } else if (directive->is("Include")) {
                include(directive->arguments, conditions);
                // The last block now belongs to the included text. A new one with the old
                // conditions takes the options that follow and keeps them in reading order.
                blocks.append(Block{conditions});
            } else {
                blocks.last().options.append(*directive);
            }
        }
    }

    QList<Block> blocks;
    QStringList patterns;
    QStringList warnings;

private:
    static QString tooDeep() { return Tr::tr("Include zu tief verschachtelt"); }

    void include(const QStringList& words, const Conditions& conditions)
    {
        bool refused = false;
        for (const QString& word : words) {
            // A word that is met again while it is being read could only repeat itself down to the limit.
            if (m_openIncludes.size() >= deepestInclude || m_openIncludes.contains(word))
                refused = true;
            else
                includeFiles(word, conditions);
        }
        if (refused)
            warnings.append(tooDeep());
    }

    void includeFiles(const QString& word, const Conditions& conditions)
    {
        if (m_includedFiles >= mostIncludedFiles) {
            warnOnce(tooDeep());
            return;
        }
        const QStringList texts = m_readInclude(word);
        // Counted before the texts are read, so that the includes inside them already see the
        // higher number.
        m_includedFiles += int(texts.size());
        m_openIncludes.append(word);
        for (const QString& text : texts)
            read(text, conditions);
        m_openIncludes.removeLast();
    }

    void warnOnce(const QString& warning)
    {
        if (!warnings.contains(warning))
            warnings.append(warning);
    }

    // Only a reference, so the function must outlive the reader.
    const IncludeReader& m_readInclude;
    QStringList m_openIncludes;
    int m_includedFiles = 0;
};

QString expandHostName(const QString& value, const QString& alias)
{
    // Splitting at "%%" first protects the escaped sign: for the alias "web", "%h.lan" becomes
    // "web.lan", but "%%h" becomes "%h".
    QStringList pieces = value.split("%%");
    return pieces.replaceInStrings("%h", alias).join('%');
}

/// Takes an option over, unless an earlier one has set the value. False for one that has no place in a host.
bool apply(const Directive& option, ImportedHost& host)
{
    const QString value = option.arguments.value(0);
    if (value.isEmpty())
        return false;
    if (option.is("HostName")) {
        if (host.hostName.isEmpty())
            host.hostName = expandHostName(value, host.alias);
    } else if (option.is("User")) {
        // A later value is dropped but still counts as handled, so it causes no warning.
        host.user = host.user.value_or(value);
    } else if (option.is("Port") && value.toUShort() != 0) {
        // toUShort gives 0 for text and for numbers above 65535. Such a port never gets here but
        // ends in the last branch, as an option not taken over.
        host.port = host.port.value_or(value.toUShort());
    } else if (option.is("IdentityFile")) {
        if (!host.identityFiles.contains(value))
            host.identityFiles.append(value);
    } else {
        return false;
    }
    return true;
}

/// The blocks that may apply to a host, found by its name. A block for named hosts only is listed under those names;
/// one with a wildcard or a negation is tried for every host.
class BlockIndex {
public:
    explicit BlockIndex(const QList<Block>& blocks)
    {
        for (qsizetype position = 0; position < blocks.size(); ++position) {
            const Block& block = blocks.at(position);
            if (block.options.isEmpty())
                continue;
            // One list of concrete names is enough, even among conditions with wildcards: as all
            // must hold, no host outside that list can match.
            const auto names = std::ranges::find_if(block.conditions, [](const QStringList& patterns) {
                return std::ranges::all_of(patterns, isConcreteHost);
            });
            if (names == block.conditions.end()) {
                m_forEveryHost.append(position);
                continue;
            }
            for (const QString& name : *names) {
                QList<qsizetype>& listed = m_byName[name];
                // "Host web web" would list the block twice. Positions only grow, so a look at the
                // last one is enough.
                if (listed.isEmpty() || listed.last() != position)
                    listed.append(position);
            }
        }
    }

    /// In the order of the text.
    QList<qsizetype> candidatesFor(const QString& alias) const
    {
        const QList<qsizetype> named = m_byName.value(alias);
        QList<qsizetype> candidates;
        candidates.reserve(m_forEveryHost.size() + named.size());
        // Both lists are sorted because the constructor walks the blocks in order. Merging keeps
        // that order, on which the rule of the first value depends.
        std::ranges::merge(m_forEveryHost, named, std::back_inserter(candidates));
        return candidates;
    }

private:
    QList<qsizetype> m_forEveryHost;
    QHash<QString, QList<qsizetype>> m_byName;
};

ImportedHost resolve(const QString& alias, const QList<Block>& blocks, const BlockIndex& index)
{
    ImportedHost host{alias};
    for (const qsizetype position : index.candidatesFor(alias)) {
        const Block& block = blocks.at(position);
        // The index only narrows the choice; wildcards, negations and further conditions are
        // decided here.
        if (!block.appliesTo(alias))
            continue;
        for (const Directive& option : block.options) {
            if (apply(option, host))
                continue;
            const QString warning = Tr::tr("%1 wird nicht übernommen").arg(option.keyword);
            if (!host.warnings.contains(warning, Qt::CaseInsensitive))
                host.warnings.append(warning);
        }
    }
    // Must wait until all blocks are through, since a name set earlier would keep a later HostName
    // out.
    if (host.hostName.isEmpty())
        host.hostName = alias;
    return host;
}

} // namespace

Result parse(const QString& text, const IncludeReader& readInclude)
{
    Reader reader(readInclude);
    reader.read(text, {});
    // A name on several Host lines gives one host, at the place of its first mention.
    reader.patterns.removeDuplicates();

    const BlockIndex index(reader.blocks);
    Result result{.warnings = reader.warnings};
    for (const QString& pattern : std::as_const(reader.patterns)) {
        if (isConcreteHost(pattern))
            result.hosts.append(resolve(pattern, reader.blocks, index));
    }
    return result;
}

} // namespace qm::SSHConfigParser
