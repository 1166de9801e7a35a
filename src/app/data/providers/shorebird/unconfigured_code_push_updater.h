#pragma once

#include "data/providers/shorebird/code_push_updater.h"

// The code-push client of this program. No patch service exists for it, so
// every check says so and finds nothing: no code is ever downloaded or run.
class UnconfiguredCodePushUpdater final : public CodePushUpdater
{
public:
    // The text every failed update gives and the first check logs.
    static QString noServiceText();

    QCoro::Task<PatchStatus> checkForUpdate(QString track) override;
    QCoro::Task<std::optional<QString>> update(QString track) override;
    std::optional<int> currentPatchNumber() const override { return std::nullopt; }

private:
    bool m_reported = false;
};
