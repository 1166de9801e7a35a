#pragma once

#include "common_functionality_framework/main_api_controller.h"

#include <QLocale>
#include <QSizeF>

#include <optional>

// The layout class of the device.
enum class DeviceMobileType { phone, tablet };

// The lifecycle states the shell reports for the window.
enum class AppLifecycleState { resumed, inactive, paused, detached, hidden };

// The station-wide presentation settings: the interface language (kept
// between runs as "_currentLocale", "0" Arabic or "1" English), the layout
// class of the device and the window's last lifecycle state.
class AppSettingsProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit AppSettingsProvider(QObject *parent = nullptr);
    ~AppSettingsProvider() override;

    // Arabic then English; the position is the stored index.
    static const QList<QLocale> &supportedLocales();
    // A window whose shorter side is at least this is a tablet.
    static constexpr double tabletShortestSide = 530.0;
    static DeviceMobileType deviceTypeForSize(const QSizeF &logicalSize);

    DeviceMobileType deviceType() const { return m_deviceType; }
    // Written by the shell on every lifecycle change of the window.
    AppLifecycleState firstWidgetLifeCycleState() const { return m_firstWidgetLifeCycleState; }
    void setFirstWidgetLifeCycleState(AppLifecycleState state) { m_firstWidgetLifeCycleState = state; }

    // Detects the layout class, loads the stored language, then notifies.
    QCoro::Task<void> initSettings();
    // From the window's logical size (the shell's hook, else the first
    // top-level window, else the primary screen); tablet when there is none.
    QCoro::Task<DeviceMobileType> getDeviceType();

    const QLocale &currentLocale() const { return _currentLocale; }
    bool isCurrentLocalArabic() const;
    // Arabic becomes English, anything else Arabic.
    QCoro::Task<void> toggleLanguage();
    // A supported locale becomes the current one (otherwise it stays); then
    // the current one is stored and the listeners are told.
    QCoro::Task<void> changeCurrentSelectedLanguage(QLocale locale);
    void changeDeviceTypeManually(DeviceMobileType type);

private:
    DeviceMobileType m_deviceType = DeviceMobileType::tablet;
    AppLifecycleState m_firstWidgetLifeCycleState = AppLifecycleState::resumed;

    QCoro::Task<void> _loadLocalData();
    QCoro::Task<void> _saveDataLocally();
    static std::optional<int> indexOfLocale(const QLocale &locale);

    QLocale _currentLocale;
};
