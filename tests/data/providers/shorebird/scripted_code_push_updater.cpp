/*
 * Plays back the answers a test has scripted for checks and updates, and counts both in the script
 * that the test goes on reading.
 */
#include "scripted_code_push_updater.h"

#include <qcoro/qcorofuture.h>

QCoro::Task<PatchStatus> ScriptedCodePushUpdater::checkForUpdate(QString track)
{
    auto script = m_script;
    script->tracks.append(track);
    // With two statuses, three checks give index 0, 1 and 1. An empty list gives -1, which value()
    // answers with unavailable.
    const int index = std::min<int>(script->checkCount, script->statuses.size() - 1);
    ++script->checkCount;
    co_return script->statuses.value(index, PatchStatus::unavailable);
}

QCoro::Task<std::optional<QString>> ScriptedCodePushUpdater::update(QString track)
{
    auto script = m_script;
    script->tracks.append(track);
    ++script->updateCount;
    if (script->holdUpdate) {
        script->gate.emplace(false);
        const QFuture<bool> released = script->gate->future();
        co_await released;
    }
    // A copy: the script keeps its answer for the next update.
    const std::optional<QString> answer = script->updateFailure;
    co_return answer;
}
