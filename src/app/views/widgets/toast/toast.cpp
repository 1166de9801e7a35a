/*
 * Shows three kinds of message on the notification overlay: alerts stacked at the top edge, toasts
 * that fade in the lower part, and a single update banner at the bottom. A public call builds the
 * widget and hands it to showEntry() with its timing and a placer, which the entry calls on
 * animation steps and relayouts. Alerts find their row through a registry shared by all of them,
 * and the banner is remembered in a slot so that it can be replaced or removed. Without a root
 * view a log line is written instead. The shared state has no lock, so calls belong on the GUI
 * thread.
 */
#include "views/widgets/toast/toast.h"
#include "views/constants/app_icons.h"

#include "common_functionality_framework/app_shell.h"
#include "common_functionality_framework/app_toast.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/feedback_texts.h"
#include "logic/log_categories.h"
#include "logic/named_periods.h"
#include "views/constants/design_units.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/toast/alert_box.h"
#include "views/widgets/toast/app_patch_banner.h"
#include "views/widgets/toast/message_toast_box.h"
#include "views/widgets/toast/notification_overlay.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QPointer>

#include <cmath>
#include <map>

using namespace std::chrono_literals;

namespace toast {
namespace {

constexpr double alertHeight = 64;
constexpr double alertSideMargin = 28;
// The toast's top lies this far down the free height (vertical alignment
// 0.618 between the centre and the bottom edge).
constexpr double toastTopFraction = 0.809;

// An alert that does not slide has an entry time of 0, so it stands in its final place as soon as
// it is started.
OverlayEntry::Timing alertTiming(bool slides)
{
    return {slides ? NamedPeriods::get(QStringLiteral("alerts.entryTime"), 200ms) : 0ms,
        NamedPeriods::get(QStringLiteral("alerts.displayTime"), 2s),
        NamedPeriods::get(QStringLiteral("alerts.exitTime"), 400ms), OverlayEntry::easeInOut()};
}

OverlayEntry::Timing toastTiming()
{
    return {NamedPeriods::get(QStringLiteral("toasts.entryTime"), 300ms),
        NamedPeriods::get(QStringLiteral("toasts.displayTime"), 2s),
        NamedPeriods::get(QStringLiteral("toasts.exitTime"), 300ms), OverlayEntry::ease()};
}

OverlayEntry::Timing bannerTiming()
{
    const auto fade = NamedPeriods::get(QStringLiteral("patchBanner.fadeTime"), 300ms);
    return {
        fade, NamedPeriods::get(QStringLiteral("patchBanner.displayTime"), 600s), fade, OverlayEntry::ease()};
}

// The alerts on screen: per horizontal position, their identifiers, newest
// first. Identifiers come from a counter, so two alerts never share one.
std::map<double, QStringList> &currentAlertsShown()
{
    // The keys are compared exactly, so alerts form one stack just when they were given the very
    // same position value.
    static std::map<double, QStringList> registry;
    return registry;
}

QString nextAlertIdentifier()
{
    static quint64 counter = 0;
    return QString::number(++counter);
}

// Computes the box's place from its row in the registry, so adding or removing an alert needs no
// more than a relayout to move the others. The identifier has to be registered before the first
// call, or the row is not found.
void placeAlert(AlertBox *box, const QString &identifier, double position, double progress, const QSize &area)
{
    const auto &registry = currentAlertsShown();
    const auto found = registry.find(position);
    const qsizetype count = found == registry.end() ? 0 : found->second.size();
    const qsizetype index = found == registry.end() ? -1 : found->second.indexOf(identifier);
    const double height = DesignUnits::h(alertHeight);
    // The newest alert has index 0 and stays at the top; with a height of 64 the next older one is
    // pushed down to 64 and the third to 128.
    const double extraTop = count < 2 ? 0.0 : static_cast<double>(index) * height;
    // The last index is the oldest alert, which forms the lower end of the stack.
    box->setBottomCornersRounded(index == count - 1);

    const double margin = DesignUnits::w(alertSideMargin);
    // Keeps both side margins free: an area 400 wide leaves at most 400 - 2 * 28 = 344. The outer
    // max stops a very narrow area from giving a negative width.
    const double width = std::max(0.0, std::min<double>(box->preferredWidth(), area.width() - 2 * margin));
    const double outerWidth = width + 2 * margin;
    const double outerHeight = height + extraTop;
    // Position -1 is the start side, 0 the centre and 1 the end side. With an area of 400 and an
    // outer width of 256, position 1 gives 144, so the 200 wide box starts at 172 and ends 28
    // before the edge.
    const double fromStart = (area.width() - outerWidth) * (1 + position) / 2;
    // Runs from -2 to -1, where -1 is the top edge. In an area 800 high a single alert of 64
    // starts at (800 - 64) * -1 / 2 = -368, out of sight, and comes to rest at 0.
    const double vertical = progress - 2;
    const double top = (area.height() - outerHeight) * (1 + vertical) / 2;
    const bool rightToLeft = box->parentWidget() && box->parentWidget()->layoutDirection() == Qt::RightToLeft;
    // Mirrors the place for right-to-left layouts: the 144 of the example becomes 400 - 144 - 256
    // = 0, which puts the box 28 from the left edge.
    const double left = rightToLeft ? area.width() - fromStart - outerWidth : fromStart;
    box->setGeometry(static_cast<int>(std::lround(left + margin)),
        static_cast<int>(std::lround(top + extraTop)), static_cast<int>(std::lround(width)),
        static_cast<int>(std::lround(height)));
}

void showCustomNotification(const QColor &background, QWidget *icon, const QString &text,
    const QColor &textColor, double position, const QString &objectName)
{
    NotificationOverlay *overlay = NotificationOverlay::current();
    if (!overlay) {
        // No box has taken the icon over yet, so it would leak if it were not deleted here.
        delete icon;
        qCInfo(lcUi).noquote() << "alert (no root view):" << text;
        return;
    }
    const QString identifier = nextAlertIdentifier();
    QStringList &list = currentAlertsShown()[position];
    // Registered before showEntry(), which places the box at once and looks its row up by this
    // identifier.
    list.prepend(identifier);
    // The first alert of a position slides in; one that joins a stack appears at the top at once
    // while the older ones move down.
    const bool slides = list.size() == 1;

    auto *box = new AlertBox(background, icon, text, textColor);
    box->setObjectName(objectName);
    box->setProperty("alertIdentifier", identifier);
    box->setProperty("alertPosition", position);
    auto *entry = overlay->showEntry(box, alertTiming(slides),
        [identifier, position](QWidget *content, double progress, const QSize &area) {
            // The cast holds because this placer belongs to the entry made for this box and gets
            // no other widget.
            placeAlert(static_cast<AlertBox *>(content), identifier, position, progress, area);
        });
    QPointer<NotificationOverlay> guard(overlay);
    // Connected without a receiver object, so it also runs while the overlay is being destroyed
    // and leaves no dead identifiers behind for the next overlay.
    QObject::connect(entry, &OverlayEntry::dismissed, [identifier, position, guard] {
        auto &registry = currentAlertsShown();
        const auto found = registry.find(position);
        if (found != registry.end()) {
            found->second.removeOne(identifier);
            if (found->second.isEmpty()) {
                registry.erase(found);
            }
        }
        if (guard) {
            // The remaining alerts close the gap, and the one that is now oldest gets the rounded
            // corners.
            guard->relayoutEntries();
        }
    });
    // The older alerts of this position move down under the new one.
    overlay->relayoutEntries();
}

// Places the visible box and then widens the result by the container's margins, so the room for
// the shadow does not shift the toast. For a 350 x 50 box in a 400 x 800 area, left is 25 and top
// is 750 * 0.809, rounded to 607; with margins of 32 the container starts at (-7, 575).
void placeToast(QWidget *container, double progress, const QSize &area)
{
    const QMargins margins = container->contentsMargins();
    const QSize box = container->size().shrunkBy(margins);
    const double left = (area.width() - box.width()) / 2.0;
    const double top = (area.height() - box.height()) * toastTopFraction;
    container->setGeometry(
        QRect(QPoint(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top))), box)
            .marginsAdded(margins));
    if (auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(container->graphicsEffect())) {
        opacity->setOpacity(std::clamp(progress, 0.0, 1.0));
    }
}

// The icon is returned without a parent, so the caller has to pass it on to an owner or delete it.
QWidget *alertIconBox(const AppImageIcon &picture, double side, std::optional<QColor> tint)
{
    AppAssetImageBox::Options options;
    options.color = tint;
    options.width = DesignUnits::r(side);
    options.height = DesignUnits::r(side);
    auto *icon = new AppAssetImageBox(picture, options);
    icon->setObjectName(QStringLiteral("alertIcon"));
    icon->setFixedSize(DesignUnits::ri(side), DesignUnits::ri(side));
    return icon;
}

struct BannerSlot
{
    // Becomes null when the banner's entry is deleted after its display time, so the slot never
    // holds a dangling pointer.
    QPointer<OverlayEntry> entry;
};

BannerSlot &currentBanner()
{
    static BannerSlot slot;
    return slot;
}

} // namespace

void showFailAlert(const QString &text, double position)
{
    showCustomNotification(QColor::fromRgba(0xFFD23030),
        alertIconBox(AppIcons::receiptClose(), 28, QColor::fromRgba(0xFFFFC6C6)), text, Qt::white, position,
        QStringLiteral("failAlert"));
}

void showSuccessAlert(const QString &text, double position)
{
    showCustomNotification(QColor::fromRgba(0xFF88E788),
        alertIconBox(AppIcons::alertSuccess(), 41, std::nullopt), text, QColor::fromRgba(0xFF585858),
        position, QStringLiteral("successAlert"));
}

void showInfoAlert(const QString &text)
{
    showCustomNotification(QColor::fromRgba(0xFFFFE5B3), alertIconBox(AppIcons::alert(), 28, std::nullopt),
        text, QColor::fromRgba(0xFF0E0A03), centrePosition, QStringLiteral("infoAlert"));
}

void showMessageToast(const AppToast &look)
{
    // The box fixes its size in its constructor, as showCustomToast() needs.
    showCustomToast(new MessageToastBox(look));
}

void showMessageToast(const QString &text)
{
    showMessageToast(AppToast::message(text));
}

// Takes the content over, and deletes it when there is no overlay. The content must already have
// its final size, because the container is sized from it once.
void showCustomToast(QWidget *content)
{
    NotificationOverlay *overlay = NotificationOverlay::current();
    if (!overlay) {
        delete content;
        qCInfo(lcUi) << "toast (no root view)";
        return;
    }
    // The content's shadow is drawn outside its box, so the fading container
    // leaves room for it.
    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("toast"));
    container->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int room = DesignUnits::ri(32);
    container->setContentsMargins(room, room, room, room);
    content->setParent(container);
    content->move(room, room);
    container->setFixedSize(content->size().grownBy(container->contentsMargins()));
    // A widget can hold just one graphics effect, so the fade sits on the container and the
    // content stays free to carry its shadow.
    container->setGraphicsEffect(new QGraphicsOpacityEffect(container));
    overlay->showEntry(container, toastTiming(), placeToast);
}

void showAppPatchToast(AppPatchToastType type)
{
    // The banner draws no motion, so the one replaced goes out of sight at
    // once and only the new one is seen.
    if (OverlayEntry *shown = currentBanner().entry; shown && shown->content()) {
        shown->content()->hide();
    }
    // Runs before the overlay is looked up, so the old banner is dismissed even if no new one can
    // be shown.
    removeAppPatchToast();
    NotificationOverlay *overlay = NotificationOverlay::current();
    if (!overlay) {
        qCInfo(lcUi) << "update banner (no root view)" << static_cast<int>(type);
        return;
    }
    auto *banner = new AppPatchBanner(type);
    // The placer ignores the progress, so the entry and exit times merely add to the time on
    // screen: 0.3 + 600 + 0.3 seconds with the defaults. In an area 800 high a banner of 45 sits
    // at 755.
    currentBanner().entry
        = overlay->showEntry(banner, bannerTiming(), [](QWidget *content, double, const QSize &area) {
              const int height = DesignUnits::hi(AppPatchBanner::bannerHeight);
              content->setGeometry(0, area.height() - height, area.width(), height);
          });
}

// Does nothing without a current banner. Otherwise the banner stays visible, without motion, until
// its exit time is over.
void removeAppPatchToast()
{
    BannerSlot &slot = currentBanner();
    if (!slot.entry) {
        return;
    }
    OverlayEntry *entry = slot.entry;
    // Emptied before dismiss(), which can finish the entry within the call, so code reacting to
    // that no longer finds it as the current banner.
    slot.entry = nullptr;
    entry->dismiss();
}

} // namespace toast
