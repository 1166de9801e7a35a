#pragma once

// Which station opened the settings screen: the kitchen display or the
// cashier. The two openers set it before they push the screen; it keeps its
// value between openings.
enum class SettingsScreenType { forKDS, forCashier };

inline SettingsScreenType currentScreenType = SettingsScreenType::forCashier;
