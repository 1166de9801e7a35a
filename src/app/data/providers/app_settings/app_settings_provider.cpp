/*
 * Holds the interface language and layout class and tells listeners when they change.
 * initSettings() replaces the starting values with the measured window and the stored language;
 * later changes update the member first, then save in the background and notify. The language is
 * stored as its position in supportedLocales(), so that list's order is part of the saved format.
 */
#include "data/providers/app_settings/app_settings_provider.h"

#include "common_functionality_framework/app_shell.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "logic/detached_task.h"
#include "logic/number_text.h"
#include "logic/task_scope.h"

namespace {
const QString localeItem = QStringLiteral("_currentLocale");

} // namespace

AppSettingsProvider::AppSettingsProvider(QObject *parent)
    : MainApiController(parent)
    , _currentLocale(supportedLocales().first())
{ }

AppSettingsProvider::~AppSettingsProvider() = default;

const QList<QLocale> &AppSettingsProvider::supportedLocales()
{
    // Reordering these entries would change the meaning of indexes already stored; new languages
    // belong at the end.
    static const QList<QLocale> locales {QLocale(QLocale::Arabic), QLocale(QLocale::English)};
    return locales;
}

DeviceMobileType AppSettingsProvider::deviceTypeForSize(const QSizeF &logicalSize)
{
    // The shorter side makes the result independent of rotation: 800 by 529 is a phone either way
    // round, and 800 by 530 is a tablet.
    const double shorter = std::min(logicalSize.width(), logicalSize.height());
    return shorter >= tabletShortestSide ? DeviceMobileType::tablet : DeviceMobileType::phone;
}

std::optional<int> AppSettingsProvider::indexOfLocale(const QLocale &locale)
{
    const QList<QLocale> &locales = supportedLocales();
    for (int i = 0; i < locales.size(); ++i) {
        // Compares the language only, so British English matches the plain English entry at index
        // 1, while French gives nothing.
        if (locales.at(i).language() == locale.language()) {
            return i;
        }
    }
    return std::nullopt;
}

QCoro::Task<void> AppSettingsProvider::initSettings()
{
    QPointer<AppSettingsProvider> self(this);
    const DeviceMobileType type = co_await getDeviceType();
    // The provider may be destroyed during either wait, so each co_await is followed by a check
    // before members are touched.
    if (!self) {
        co_return;
    }
    m_deviceType = type;
    co_await _loadLocalData();
    if (!self) {
        co_return;
    }
    // Notifies once, after both values are in place, so listeners do not see a half-loaded state.
    notifyListeners();
}

QCoro::Task<DeviceMobileType> AppSettingsProvider::getDeviceType()
{
    const std::optional<QSizeF> size = AppShell::current().windowLogicalSize();
    co_return size ? deviceTypeForSize(*size) : DeviceMobileType::tablet;
}

bool AppSettingsProvider::isCurrentLocalArabic() const
{
    return _currentLocale.language() == QLocale::Arabic;
}

QCoro::Task<void> AppSettingsProvider::toggleLanguage()
{
    const QLocale next = isCurrentLocalArabic() ? supportedLocales().at(1) : supportedLocales().at(0);
    co_await changeCurrentSelectedLanguage(next);
}

QCoro::Task<void> AppSettingsProvider::changeCurrentSelectedLanguage(QLocale locale)
{
    if (const std::optional<int> index = indexOfLocale(locale)) {
        // Takes the list's own entry, not the argument, which drops any territory the caller
        // passed.
        _currentLocale = supportedLocales().at(*index);
    }
    // Started after the member is set, because the save reads _currentLocale. An unsupported
    // locale also gets here and saves the unchanged language again.
    TaskScope::of(this).start(_saveDataLocally(), QStringLiteral("AppSettingsProvider::_saveDataLocally"));
    notifyListeners();
    co_return;
}

void AppSettingsProvider::changeDeviceTypeManually(DeviceMobileType type)
{
    // Not stored, and the next initSettings() overwrites it with the measured class.
    m_deviceType = type;
    notifyListeners();
}

QCoro::Task<void> AppSettingsProvider::_loadLocalData()
{
    QPointer<AppSettingsProvider> self(this);
    std::optional<QString> stored;
    try {
        stored = co_await SharedPreferencesController::getDataItem(localeItem, this);
    } catch (const std::exception &) {
        // An unreadable language is Arabic, without a message.
        stored.reset();
    }
    if (!self) {
        co_return;
    }
    int index = 0;
    if (stored) {
        const std::optional<qint64> parsed = NumberText::parseInteger(*stored);
        // The range is tested on the 64-bit value before it is narrowed to int. A stored "1" gives
        // English; "2" or "-1" falls back to index 0, Arabic.
        if (parsed && *parsed >= 0 && *parsed < supportedLocales().size()) {
            index = static_cast<int>(*parsed);
        }
    }
    _currentLocale = supportedLocales().at(index);
}

QCoro::Task<void> AppSettingsProvider::_saveDataLocally()
{
    // The fallback to 0 matches the one used when loading.
    const QString index = QString::number(indexOfLocale(_currentLocale).value_or(0));
    co_await SharedPreferencesController::saveItem(index, localeItem, this);
}
