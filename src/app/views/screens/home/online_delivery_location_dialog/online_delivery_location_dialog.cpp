/*
 * Builds the dialog for one online order and fills in the distance later, when a coroutine has
 * obtained it. Upkeep is split in two: retranslate() writes the texts and decides which lines
 * show, applySizes() sets fonts and dimensions, and each runs again on a language or scale change.
 * The coroutine stores its result in m_distance and calls retranslate() to show it. An empty
 * m_distance means "not known"; a refused permission, a missing position and an order without a
 * delivery point all leave it so, without an alert.
 */
#include "views/screens/home/online_delivery_location_dialog/online_delivery_location_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/native_plugins/station_location_services.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/online_order_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/online_delivery_location_dialog/online_delivery_location_logic.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/close_page_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double dialogWidth = 760;
constexpr double dialogHeight = 560;
const QColor panelGrey(0xEE, 0xEE, 0xEE);
const QColor distanceOrange(0xFE, 0x55, 0x11);

// Asked anew on each call, so the distance label is written in the language current at that
// moment.
bool arabic()
{
    return AppNavigationHandler::getBuildContext().read<AppSettingsProvider>().isCurrentLocalArabic();
}
} // namespace

OnlineDeliveryLocationDialog::OnlineDeliveryLocationDialog(OnlineOrder onlineOrder, QWidget *parent)
    : QWidget(parent)
    , m_onlineOrder(std::move(onlineOrder))
    , m_title(new QLabel)
    , m_panel(new QWidget)
    , m_name(new QLabel)
    , m_phone(new QLabel)
    , m_distanceLabel(new QLabel)
    , m_share(new QPushButton)
{
    setObjectName(QStringLiteral("onlineDeliveryLocationDialog"));
    m_title->setObjectName(QStringLiteral("deliveryLocationTitle"));
    m_panel->setObjectName(QStringLiteral("deliveryLocationPanel"));
    m_name->setObjectName(QStringLiteral("deliveryClientName"));
    m_phone->setObjectName(QStringLiteral("deliveryClientPhone"));
    m_distanceLabel->setObjectName(QStringLiteral("deliveryDistance"));
    m_share->setObjectName(QStringLiteral("deliveryShareInfo"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    auto *close = new ClosePageButton([] { AppNavigationHandler::popPage(); });
    close->setObjectName(QStringLiteral("deliveryLocationClose"));
    m_title->setAlignment(Qt::AlignCenter);
    // The gap before the title balances the close button after it, which keeps the stretched title
    // near the middle.
    top->addSpacing(DesignUnits::wi(54));
    top->addWidget(m_title, 1);
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(DesignUnits::wi(20), 0, DesignUnits::wi(20), DesignUnits::hi(16));
    // A plain QWidget does not paint its palette's background unless this is switched on; without
    // it the grey set below would not show.
    m_panel->setAutoFillBackground(true);
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, panelGrey);
    m_panel->setPalette(palette);
    body->addWidget(m_panel, 1);

    auto *bar = new QHBoxLayout;
    auto *person = new AppAssetImageBox(AppIcons::addUserIcon());
    person->setBoxSize(DesignUnits::r(40), DesignUnits::r(40));
    bar->addWidget(person, 0, Qt::AlignVCenter);
    auto *customer = new QVBoxLayout;
    customer->addWidget(m_name);
    customer->addWidget(m_phone);
    bar->addLayout(customer, 1);
    auto *end = new QVBoxLayout;
    end->addWidget(m_share, 0, Qt::AlignHCenter);
    end->addWidget(m_distanceLabel, 0, Qt::AlignHCenter);
    bar->addLayout(end);
    body->addLayout(bar);
    // Attaching the layout to the dialog's own column gives the labels and buttons in it their
    // parent. The setVisible() calls must stay below this line: a widget shown while it has no
    // parent opens as a window of its own.
    column->addLayout(body, 1);

    m_share->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                          "border-radius: 8px; }")
                               .arg(AppColors::brand().name()));
    // Read once, from the order this dialog holds. A status that changes elsewhere while the
    // dialog is open does not show or hide the button.
    const OnlineOrderStatus status = m_onlineOrder.status();
    m_share->setVisible(status == OnlineOrderStatus::processing || status == OnlineOrderStatus::completed);
    m_distanceLabel->setVisible(false);
    connect(m_share, &QPushButton::clicked, this, &OnlineDeliveryLocationDialog::onShareInfo);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &OnlineDeliveryLocationDialog::applySizes);
    retranslate();
    applySizes();
    // Comes last because a QCoro task runs at once up to its first real wait. If every answer were
    // ready immediately, retranslate() would be called from inside this constructor and would need
    // the finished widgets.
    TaskScope::of(this).start(
        addRestaurantLocationToMap(), QStringLiteral("measuring the delivery distance"));
}

QString OnlineDeliveryLocationDialog::distanceLabel(bool isArabic, double distance)
{
    return deliveryDistanceLabel(isArabic, distance);
}

QString OnlineDeliveryLocationDialog::distanceText() const
{
    return m_distance ? m_distanceLabel->text() : QString();
}

// Gets the distance in three steps, each of which can end the task quietly: permission, current
// position, then the order's delivery point. Both waits give control back to the event loop, so
// the dialog may be closed and destroyed in between.
QCoro::Task<> OnlineDeliveryLocationDialog::addRestaurantLocationToMap()
{
    // Turns null when the dialog is destroyed. After a wait it has to be tested before any member
    // is touched, which is also why the members are reached through self below.
    QPointer<OnlineDeliveryLocationDialog> self(this);
    StationLocationServices &location
        = AppNavigationHandler::getBuildContext().read<StationLocationServices>();
    const LocationPermissionStatus permission = co_await location.requestLocationPermission();
    // Limited and provisional permission are enough here; with any other answer the position is
    // not requested at all.
    if (permission != LocationPermissionStatus::granted && permission != LocationPermissionStatus::limited
        && permission != LocationPermissionStatus::provisional) {
        co_return;
    }
    if (!self) {
        co_return;
    }
    const std::optional<QGeoCoordinate> position = co_await location.currentPosition();
    // An invalid coordinate has to be dropped here: its latitude and longitude are not numbers, so
    // the distance would not be one either and the label would show that.
    if (!self || !position || !position->isValid()) {
        co_return;
    }
    const std::optional<QGeoCoordinate> destination = self->m_onlineOrder.deliveryLocation();
    if (!destination) {
        co_return;
    }
    // Stored as plain metres rather than as text, so that a later language change can word the
    // same distance again.
    self->m_distance = haversineDistance(*position, *destination);
    self->retranslate();
}

void OnlineDeliveryLocationDialog::onShareInfo()
{
    // The button's corner is translated from its own coordinates to the window's, because the
    // share sheet is anchored in window pixels.
    const QRect anchor(m_share->mapTo(window(), QPoint(0, 0)), m_share->size());
    shareCustomerLocation(m_onlineOrder, anchor);
}

void OnlineDeliveryLocationDialog::retranslate()
{
    m_title->setText(tx(Texts::OnlineOrder::deliveryLocation));
    // A missing name or phone counts as empty, and then the whole line is hidden, so a caption
    // never stands without a value.
    const QString name = m_onlineOrder.full_name.value_or(QString());
    const QString phone = m_onlineOrder.phone_no.value_or(QString());
    m_name->setText(tx(Texts::OnlineOrder::clientName) + name);
    m_name->setVisible(!name.isEmpty());
    m_phone->setText(tx(Texts::OnlineOrder::clientPhone) + phone);
    m_phone->setVisible(!phone.isEmpty());
    m_share->setText(tx(Texts::OnlineOrder::shareInfo));
    // While the distance is unknown the label keeps its old text but stays hidden; distanceText()
    // therefore tests m_distance and not the label.
    if (m_distance) {
        m_distanceLabel->setText(distanceLabel(arabic(), *m_distance));
    }
    m_distanceLabel->setVisible(m_distance.has_value());
}

void OnlineDeliveryLocationDialog::applySizes()
{
    QFont title = AppTextStyle::createTextStyle(22);
    title.setWeight(QFont::Bold);
    m_title->setFont(title);
    m_name->setFont(AppTextStyle::createTextStyle(16));
    m_phone->setFont(AppTextStyle::createTextStyle(16));
    QFont distance = AppTextStyle::createTextStyle(16);
    distance.setWeight(QFont::Bold);
    m_distanceLabel->setFont(distance);
    m_distanceLabel->setStyleSheet(QStringLiteral("color: %1;").arg(distanceOrange.name()));
    m_share->setFont(AppTextStyle::createTextStyle(16));
    m_share->setFixedSize(DesignUnits::wi(200), DesignUnits::hi(48));
    setFixedSize(DesignUnits::wi(dialogWidth), DesignUnits::hi(dialogHeight));
}

void OnlineDeliveryLocationDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void OnlineDeliveryLocationDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Only the rounded shape is filled; the four corners outside it are left unpainted.
    path.addRoundedRect(QRectF(rect()), DesignUnits::r(12), DesignUnits::r(12));
    painter.fillPath(path, AppColors::white());
}
