#pragma once

#include "data/providers/shorebird/code_push_updater.h"
#include "logic/awaitable_result.h"

#include <QList>
#include <QStringList>

#include <memory>

// A code-push client whose answers a test scripts. The script is shared, so
// the test keeps reading it after the provider took the client.
class ScriptedCodePushUpdater final : public CodePushUpdater
{
public:
    struct Script
    {
        // Answers of checkForUpdate, in order; the last one repeats.
        QList<PatchStatus> statuses {PatchStatus::upToDate};
        // What update() gives: nothing is success.
        std::optional<QString> updateFailure;
        // When set, update() waits until releaseUpdate().
        bool holdUpdate = false;

        int checkCount = 0;
        int updateCount = 0;
        QStringList tracks;
        bool updateWaiting() const { return gate.has_value() && !gate->isDone(); }
        void releaseUpdate()
        {
            if (gate) {
                gate->complete(true);
            }
        }
        std::optional<AwaitableResult<bool>> gate;
    };

    explicit ScriptedCodePushUpdater(std::shared_ptr<Script> script)
        : m_script(std::move(script))
    { }

    QCoro::Task<PatchStatus> checkForUpdate(QString track) override;
    QCoro::Task<std::optional<QString>> update(QString track) override;
    std::optional<int> currentPatchNumber() const override { return std::nullopt; }

private:
    std::shared_ptr<Script> m_script;
};
