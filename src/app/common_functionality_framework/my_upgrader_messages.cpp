/*
 * Each text is a pair of fixed literals chosen by the flag; a call without an argument uses the
 * header's default of false and gets the Arabic one.
 */
#include "common_functionality_framework/my_upgrader_messages.h"

QString MyUpgraderMessages::title(bool english)
{
    return english ? QStringLiteral("App update") : QStringLiteral("تحديث التطبيق");
}

QString MyUpgraderMessages::body(bool english)
{
    return english ? QStringLiteral("There is a new version available. Please update the app.")
                   : QStringLiteral("يوجد نسخة جديدة متاحة, الرجاء التحديث");
}
