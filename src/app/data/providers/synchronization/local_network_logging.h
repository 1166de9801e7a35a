#pragma once

#include <QLoggingCategory>

// Messages of the station network. Debug lines (failed sends, refused requests) are
// off unless the category is enabled; bodies are never written in full.
Q_DECLARE_LOGGING_CATEGORY(lcLocalNetwork)
