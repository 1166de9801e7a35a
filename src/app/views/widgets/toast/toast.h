#pragma once

#include <QString>

class QWidget;
struct AppToast;
enum class AppPatchToastType;

// The transient messages above every page: the red, green and amber alerts
// that slide down from the top edge, the message toast below the centre and
// the update banner at the bottom edge. Each call places its message and
// returns at once; none of them takes a touch. Without a notification
// overlay (no root view) a message only goes to the log.
namespace toast {

// A horizontal position of an alert: 0 the centre, 1 the end side of the
// reading direction (the right edge in English, the left edge in Arabic).
inline constexpr double centrePosition = 0;
inline constexpr double endSidePosition = 1;

void showFailAlert(const QString &text, double position);
void showSuccessAlert(const QString &text, double position);
// Always centred.
void showInfoAlert(const QString &text);

// The rounded toast of `look` below the centre (AppToast::message for the
// default red look; a look without a shadow gets the default one).
void showMessageToast(const AppToast &look);
void showMessageToast(const QString &text);
// Shows `content` (taken over) as a toast below the centre.
void showCustomToast(QWidget *content);

// Replaces the update banner by one of `type`; removes it.
void showAppPatchToast(AppPatchToastType type);
void removeAppPatchToast();

} // namespace toast
