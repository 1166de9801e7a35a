/*
 * Builds the page as one widget tree and swaps its middle part as the terminal's readiness
 * changes. build() discards the old tree and makes a new header, body host and footer, then calls
 * refreshBody(), which puts in the ready or the error view. A change of size or language runs
 * build() again; a change in either provider runs only refreshBody(). The constructor builds
 * first, then connects the providers, asks for portrait and starts the services, all of which it
 * skips without a build context.
 */
#include "views/screens/payment_terminal/payment_terminal_screen.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/client_side/payment_terminal_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/station_texts.h"
#include "logic/task_scope.h"
#include "views/constants/design_units.h"
#include "views/root/app_main.h"
#include "views/screens/home/menu/menu_user_header.h"
#include "views/screens/payment_terminal/error_label/payment_terminal_error_label.h"
#include "views/screens/payment_terminal/payment_terminal_logic.h"
#include "views/screens/payment_terminal/payment_terminal_settings_menu.h"
#include "views/screens/payment_terminal/phone_design_units.h"
#include "views/screens/payment_terminal/ready/payment_terminal_ready.h"
#include "views/widgets/language_toggle_button.h"
#include "views/widgets/powered_by_tavrix.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr QRgb navy = 0xFF373873;

class NavyBar final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(navy));
    }
};

// Without a build context the terminal counts as not ready, so the page falls back to the error
// view.
bool isReady()
{
    return AppNavigationHandler::hasBuildContext()
        && AppNavigationHandler::getBuildContext().read<PaymentTerminalProvider>().isReadyToAcceptPayments();
}
} // namespace

PaymentTerminalScreen::PaymentTerminalScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paymentTerminalScreen"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    build();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &PaymentTerminalScreen::build);

    if (!AppNavigationHandler::hasBuildContext()) {
        return;
    }
    BuildContext context = AppNavigationHandler::getBuildContext();
    connect(&context.read<RestaurantProvider>(), &MainApiController::changed, this,
        &PaymentTerminalScreen::refreshBody);
    connect(&context.read<PaymentTerminalProvider>(), &MainApiController::changed, this,
        &PaymentTerminalScreen::refreshBody);
    QPointer<PaymentTerminalScreen> self(this);
    // The guarded pointer is a parameter so that the coroutine's frame holds its own copy; it
    // turns null if the page is destroyed while the request is pending.
    TaskScope::of(this).start(
        [](QPointer<PaymentTerminalScreen> page) -> QCoro::Task<> {
            co_await setDeviceOrientationsToPortrait();
            // Redrawn once the request is answered, if still shown.
            QTimer::singleShot(0, page, [page] {
                if (page) {
                    page->build();
                }
            });
        }(self),
        QStringLiteral("portrait request"));
    firstCallOnPaymentTerminalDevice();
}

PaymentTerminalScreen::~PaymentTerminalScreen() = default;

QString PaymentTerminalScreen::bodyName() const
{
    return m_body ? m_body->objectName() : QString();
}

void PaymentTerminalScreen::build()
{
    if (m_home) {
        layout()->removeWidget(m_home);
        m_home->hide();
        // The rebuild may be set off by the language toggle inside this very tree, so deletion
        // waits for the event loop; hiding the old tree at once keeps it from showing meanwhile.
        m_home->deleteLater();
    }
    auto *home = new QWidget(this);
    home->setObjectName(QStringLiteral("paymentTerminalHome"));
    auto *column = new QVBoxLayout(home);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new NavyBar(home);
    header->setObjectName(QStringLiteral("terminalHeader"));
    // Sums the same rounded pieces as the margins below, leaving exactly hi(45) for the content:
    // 45 + 2 * 4 = 53 at the design size.
    header->setFixedHeight(PhoneDesignUnits::hi(45) + 2 * PhoneDesignUnits::hi(4));
    auto *bar = new QHBoxLayout(header);
    bar->setContentsMargins(
        PhoneDesignUnits::wi(8), PhoneDesignUnits::hi(4), PhoneDesignUnits::wi(8), PhoneDesignUnits::hi(4));
    bar->addWidget(new PaymentTerminalSettingsMenu(header));
    bar->addStretch();
    auto *title = new QLabel(tx(Texts::PaymentTerminal::title), header);
    title->setObjectName(QStringLiteral("terminalTitle"));
    title->setFont(PhoneDesignUnits::font(18, true));
    QPalette white = title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(white);
    bar->addWidget(title);
    bar->addStretch();
    bar->addWidget(new LanguageToggleButton(Qt::white, Qt::white, header));
    column->addWidget(header);

    auto *bodyHost = new QWidget(home);
    bodyHost->setObjectName(QStringLiteral("terminalBody"));
    auto *bodyLayout = new QVBoxLayout(bodyHost);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bodyHost, 1);
    m_bodyHost = bodyHost;
    // The old body lives on until its deferred deletion. Were it still remembered, refreshBody()
    // could find the wanted name on it, return early and leave the new host empty.
    m_body = nullptr;

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(PhoneDesignUnits::wi(12), PhoneDesignUnits::hi(6), PhoneDesignUnits::wi(12),
        PhoneDesignUnits::hi(10));
    footer->addWidget(new MenuUserHeader(true, home));
    footer->addStretch();
    footer->addWidget(new PoweredByTavrix(home));
    column->addLayout(footer);

    layout()->addWidget(home);
    m_home = home;
    refreshBody();
}

void PaymentTerminalScreen::refreshBody()
{
    if (!m_bodyHost) {
        return;
    }
    const bool ready = isReady();
    const QString wanted
        = ready ? QStringLiteral("paymentTerminalReady") : QStringLiteral("paymentTerminalErrorLabel");
    // A notification that leaves the readiness as it was keeps the present body. This rests on
    // each view naming itself with one of the two strings above.
    if (m_body && m_body->objectName() == wanted) {
        return;
    }
    if (m_body) {
        // Taken out of the layout and hidden right away, since deleteLater() leaves it alive until
        // control returns to the event loop, and both views would otherwise be visible together.
        m_bodyHost->layout()->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    QWidget *body = ready ? static_cast<QWidget *>(new PaymentTerminalReady(m_bodyHost))
                          : static_cast<QWidget *>(new PaymentTerminalErrorLabel(m_bodyHost));
    m_bodyHost->layout()->addWidget(body);
    m_body = body;
}

void PaymentTerminalScreen::changeEvent(QEvent *event)
{
    // The texts are read once while the tree is built, so a new language shows only after a
    // rebuild.
    if (event->type() == QEvent::LanguageChange) {
        build();
    }
    QWidget::changeEvent(event);
}
