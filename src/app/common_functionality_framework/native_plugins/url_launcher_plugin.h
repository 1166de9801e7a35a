#pragma once

#include "common_functionality_framework/native_plugins/native_plugin.h"

#include <QUrl>

// Opens links in the system's handler for their scheme (QDesktopServices).
class UrlLauncherPlugin : public NativePlugin
{
public:
    // A well-formed absolute address.
    bool canLaunch(const QUrl &url) const;
    // Whether the system took the address.
    bool launch(const QUrl &url) const;
};
