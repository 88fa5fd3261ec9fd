/*
 * Fits host names to patterns by walking pattern and name side by side, without recursion.
 */
#include "QuillmoorSSH/openssh/Wildcard.h"

namespace qm {

bool matchesWildcard(QStringView pattern, QStringView name)
{
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype afterStar = -1;
    qsizetype starReach = 0;
    while (n < name.size()) {
        const bool patternLeft = p < pattern.size();
        if (patternLeft && pattern[p] == '*') {
            afterStar = ++p;
            starReach = n;
        } else if (patternLeft && (pattern[p] == '?' || pattern[p] == name[n])) {
            n += pattern[p++] == '?' && name[n].isHighSurrogate() ? 2 : 1;
        } else if (afterStar >= 0) {
            // Lets the last star take one more character and tries again behind it: with "a*bc"
            // and "abbc" it first takes nothing, then "b".
            p = afterStar;
            n = ++starReach;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars may be left in the pattern.
    return pattern.sliced(p).count(u'*') == pattern.size() - p;
}

bool matchesHostPatterns(const QStringList& patterns, const QString& name)
{
    bool matches = false;
    for (const QString& pattern : patterns) {
        // A match does not end the loop, since a negated pattern further on still overrules it.
        if (!pattern.startsWith('!'))
            matches = matches || matchesWildcard(pattern, name);
        else if (matchesWildcard(QStringView(pattern).sliced(1), name))
            return false;
    }
    return matches;
}

bool isConcreteHost(const QString& pattern)
{
    return !pattern.isEmpty() && !pattern.contains('!') && !pattern.contains('*') && !pattern.contains('?');
}

} // namespace qm
