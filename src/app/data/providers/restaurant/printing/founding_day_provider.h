#pragma once

#include "common_functionality_framework/main_api_controller.h"

#include <qcoro/qcorotask.h>

// Whether receipts carry the founding-day logo: a switch of the station,
// stored per branch, that applies only on the founding days.
class FoundingDayProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit FoundingDayProvider(QObject *parent = nullptr);

    bool printFoundingDayLogo() const { return m_printFoundingDayLogo; }
    // Test-only: the switch without storing it.
    void setPrintFoundingDayLogoForTest(bool value) { m_printFoundingDayLogo = value; }

    // Now, in local time, falls on 22, 23 or 24 September 2026.
    static bool isFoundingDay();
    // The switch on a founding day, otherwise false.
    bool showFoundingLogoOnReceipt() const;

    // Reads the stored switch; a missing or unreadable value gives true.
    QCoro::Task<void> loadPrintFoundingDayLogoSettings();
    // Sets the switch, starts saving it and notifies listeners.
    void changeFoundingDayLogoSettings(bool value);

private:
    bool m_printFoundingDayLogo = true;

    QCoro::Task<void> save(bool value);
};
