#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Checks a loyalty gift or redemption code online and adds the gift to the
// active order, opening a takeaway order when none is active. None when the
// gift was added, else the text to show under the code.
QCoro::Task<std::optional<QString>> onApplyGift(QString code);
