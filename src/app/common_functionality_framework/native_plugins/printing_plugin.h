#pragma once

#include "common_functionality_framework/native_plugins/native_plugin.h"

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class LocalPrinter;

// Printing a page image on a network receipt printer through the program's
// ESC/POS layer.
class PrintingPlugin : public NativePlugin
{
public:
    // None once the printer took the page, else the reason.
    QCoro::Task<std::optional<QString>> printImage(std::shared_ptr<const LocalPrinter> printer, QImage page);
};
