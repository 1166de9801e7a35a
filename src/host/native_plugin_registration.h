#pragma once

class NativePluginRegistry;
class QWidget;

// Registers the program's platform facilities for the running view, in a
// fixed order: fourteen facilities, and for error tracking only its
// registrar (the application's error-tracking client needs nothing of the
// host). A facility that fails is reported and the others still come.
void registerNativePlugins(NativePluginRegistry &registry, QWidget &hostWindow);
