/*
 * Replaces refused characters one for one, then narrows the range from..to past outer spaces and
 * dots, and only then cuts to length.
 */
#include "SafeName.h"

QString SafeName::Of(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const bool refused = c.category() == QChar::Other_Control || c == QLatin1Char('/') ||
                             c == QLatin1Char('\\') || QStringLiteral(":*?\"<>|").contains(c);
        safe.append(refused ? QLatin1Char('_') : c);
    }
    int from = 0;
    int to = safe.size();
    const auto outer = [&safe](int i) { return safe.at(i).isSpace() || safe.at(i) == QLatin1Char('.'); };
    // For a name such as ". ." the two indexes meet, nothing is left and the result is "_".
    while (from < to && outer(from))
        ++from;
    while (to > from && outer(to - 1))
        --to;
    safe = safe.mid(from, qMin(to - from, kMaxLength));
    // A cut between the halves of a surrogate pair leaves half a character.
    if (!safe.isEmpty() && safe.at(safe.size() - 1).isHighSurrogate())
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}
