/*
 * Gives each row of one rename pass a name no other name in the folder holds. It walks the rows in
 * order with one set of taken names, compared case-folded when the folder ignores case, and a
 * counter per wanted name, so that repeated clashes on one name go on numbering where the last
 * clash stopped.
 */
#include "engine/DistinctNames.h"

#include <QSet>

#include <algorithm>
#include <unordered_map>

namespace {

// Returns base + "_" + number without the extension, having cut base until base, number and
// extension fit MaxNameLength; a surrogate pair is chopped whole. When nothing fits, base becomes
// empty and only "_N" is returned.
QString WithNumber(QString base, int number, const QString& ext, const plat::TFileSystemRules& rules)
{
    const QString tail = u'_' + QString::number(number) + ext;
    while (!base.isEmpty() && plat::NameLength(base + tail, rules) > rules.MaxNameLength)
        base.chop(base.size() >= 2 && base.back().isLowSurrogate() && base[base.size() - 2].isHighSurrogate() ? 2 : 1);
    return base + u'_' + QString::number(number);
}

} // namespace

QStringList MakeNamesDistinct(const QStringList& oldNames, const QStringList& newBases, const QStringList& exts,
                              const QStringList& folderNames, bool caseInsensitive,
                              const plat::TFileSystemRules& rules)
{
    const auto key = [caseInsensitive](const QString& name) { return caseInsensitive ? name.toCaseFolded() : name; };
    QSet<QString> taken;
    taken.reserve(folderNames.size() + oldNames.size() * 2);
    for (const QString& name : folderNames)
        taken.insert(key(name));
    for (const QString& name : oldNames)
        taken.insert(key(name));
    // Where the search for a free number goes on, per name asked for: a
    // thousand photos of one day are numbered in one pass each.
    std::unordered_map<QString, int> next;
    QStringList out = newBases;
    // Only rows present in all three lists are looked at; any further newBases are returned
    // unchanged.
    const qsizetype rows = std::min({oldNames.size(), newBases.size(), exts.size()});
    for (qsizetype i = 0; i < rows; ++i) {
        const QString own = key(oldNames[i]);
        const QString wanted = key(newBases[i] + exts[i]);
        if (wanted == own)
            continue;
        if (!taken.contains(wanted)) {
            taken.insert(wanted);
            continue;
        }
        // The first clash on a wanted name starts at 1. For example, when three rows all ask for
        // x.jpg, the first gets it, the second gets x_1 and the third starts its search at 2 and
        // gets x_2.
        int& number = next.try_emplace(wanted, 1).first->second;
        for (;; ++number) {
            const QString base = WithNumber(newBases[i], number, exts[i], rules);
            const QString k = key(base + exts[i]);
            // A row's own current name counts as taken, but taking it back is no clash.
            if (k == own || !taken.contains(k)) {
                out[i] = base;
                taken.insert(k);
                break;
            }
        }
        ++number;
    }
    return out;
}
