#pragma once

#include "common_functionality_framework/native_plugins/native_plugin.h"

#include <QRect>
#include <QString>

// The system's share sheet. A desktop system here has none: nothing is
// shared and the answer says so.
class ShareSheetPlugin : public NativePlugin
{
public:
    bool isAvailable() const { return false; }
    // Whether the text was handed to a share sheet opened at the anchor.
    bool share(const QString &text, const QRect &anchor) const
    {
        Q_UNUSED(text);
        Q_UNUSED(anchor);
        return false;
    }
};
