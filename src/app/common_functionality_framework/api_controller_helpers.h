#pragma once

#include "logic/json_text.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>

// Reading replies and merging fresh lists into the lists screens hold.
class ApiControllerHelpers
{
public:
    // A list unchanged; the values of an object in document order; anything
    // else an empty list.
    static Json dataAsList(const Json &data);

    // Merges `newData` into `currentList` so that afterwards it holds exactly
    // the keys of `newData`, in their order, and every item that was already
    // there is the same object as before, updated by `updateExisting(existing,
    // fresh)`. Returns whether the order had to be restored (a new item, or an
    // item whose position changed); removals alone do not count.
    template<class T>
    static bool loadDataWithoutOverwrite(const QList<T> &newData, QList<T> &currentList,
        const std::function<QString(const T &)> &keyOf,
        const std::function<void(T &, const T &)> &updateExisting)
    {
        // A later duplicate key overwrites an earlier one in both indexes.
        QHash<QString, qsizetype> currentIndex;
        for (qsizetype i = 0; i < currentList.size(); ++i) {
            currentIndex.insert(keyOf(currentList.at(i)), i);
        }
        QHash<QString, qsizetype> newPositions;
        QStringList newKeys; // each key once, in the order it first appears
        for (qsizetype i = 0; i < newData.size(); ++i) {
            const QString key = keyOf(newData.at(i));
            if (!newPositions.contains(key)) {
                newKeys.append(key);
            }
            newPositions.insert(key, i);
        }

        bool changed = false;
        for (const QString &key : std::as_const(newKeys)) {
            const qsizetype newPosition = newPositions.value(key);
            const T &fresh = newData.at(newPosition);
            const auto found = currentIndex.constFind(key);
            if (found == currentIndex.constEnd()) {
                currentList.append(fresh);
                currentIndex.insert(key, currentList.size() - 1);
                changed = true;
            } else {
                updateExisting(currentList[found.value()], fresh);
                if (found.value() != newPosition) {
                    changed = true;
                }
            }
        }

        // Items whose key is gone: the first equal element goes.
        QList<T> gone;
        for (auto it = currentIndex.constBegin(); it != currentIndex.constEnd(); ++it) {
            if (!newPositions.contains(it.key())) {
                gone.append(currentList.at(it.value()));
            }
        }
        for (const T &item : std::as_const(gone)) {
            const qsizetype at = currentList.indexOf(item);
            if (at >= 0) {
                currentList.removeAt(at);
            }
        }

        if (changed) {
            std::stable_sort(currentList.begin(), currentList.end(), [&](const T &a, const T &b) {
                const auto pa = newPositions.constFind(keyOf(a));
                const auto pb = newPositions.constFind(keyOf(b));
                if (pa == newPositions.constEnd() || pb == newPositions.constEnd()) {
                    return false;
                }
                return pa.value() < pb.value();
            });
        }
        return changed;
    }
};
