/*
 * Builds the view shown while the terminal is not ready: a picture, a title and a pale red box
 * with the conditions, the device id and a button. The constructor lays everything out once, sized
 * by PhoneDesignUnits at that moment, so a new window size or language needs a new label. Only the
 * device id changes later, through refresh(), which runs at the end of construction and at each
 * changed() of the station network's provider.
 */
#include "views/screens/payment_terminal/error_label/payment_terminal_error_label.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/station_texts.h"
#include "logic/detached_task.h"
#include "views/constants/app_icons.h"
#include "views/screens/payment_terminal/payment_terminal_logic.h"
#include "views/screens/payment_terminal/phone_design_units.h"
#include "views/widgets/app_asset_image_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr QRgb paleRed = 0xFFFEE2E2;
constexpr QRgb navy = 0xFF373873;

class PaleRedBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(paleRed));
        painter.drawRoundedRect(QRectF(rect()), PhoneDesignUnits::r(12), PhoneDesignUnits::r(12));
    }
};
} // namespace

PaymentTerminalErrorLabel::PaymentTerminalErrorLabel(QWidget *parent)
    : QWidget(parent)
{
    // PaymentTerminalScreen::refreshBody() compares this name to decide whether the right body is
    // already up; another name here would make it build a new label at every notification.
    setObjectName(QStringLiteral("paymentTerminalErrorLabel"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(PhoneDesignUnits::hi(10));
    column->addStretch();
    AppAssetImageBox::Options size;
    size.width = PhoneDesignUnits::r(150);
    size.height = PhoneDesignUnits::r(150);
    column->addWidget(new AppAssetImageBox(AppIcons::receiptClose(), size, this), 0, Qt::AlignHCenter);
    auto *title = new QLabel(tx(Texts::PaymentTerminal::notConfigured), this);
    title->setObjectName(QStringLiteral("terminalNotConfigured"));
    title->setFont(PhoneDesignUnits::font(24, true));
    column->addWidget(title, 0, Qt::AlignHCenter);

    auto *box = new PaleRedBox(this);
    box->setObjectName(QStringLiteral("terminalConditions"));
    // Width and height follow different factors: in a 1280 x 800 window the box is 1140 x 207
    // pixels, while its texts follow the smaller, height factor.
    box->setFixedSize(PhoneDesignUnits::wi(350), PhoneDesignUnits::hi(220));
    auto *inside = new QVBoxLayout(box);
    const int pad = PhoneDesignUnits::ri(14);
    inside->setContentsMargins(pad, pad, pad, pad);
    inside->setSpacing(PhoneDesignUnits::hi(6));
    auto *heading = new QLabel(tx(Texts::PaymentTerminal::conditions) + QLatin1Char(':'), box);
    heading->setObjectName(QStringLiteral("terminalConditionsTitle"));
    heading->setFont(PhoneDesignUnits::font(15, true));
    heading->setWordWrap(true);
    inside->addWidget(heading);
    // The rows are made as children of the label; adding them to this layout moves them under the
    // box.
    inside->addWidget(_detailsLabel(tx(Texts::PaymentTerminal::android)));
    inside->addWidget(_detailsLabel(tx(Texts::PaymentTerminal::sendDeviceId)));
    m_deviceId = new QLabel(box);
    m_deviceId->setObjectName(QStringLiteral("terminalDeviceId"));
    m_deviceId->setFont(PhoneDesignUnits::font(14, true));
    m_deviceId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_deviceId->setContentsMargins(PhoneDesignUnits::wi(20), 0, PhoneDesignUnits::wi(20), 0);
    inside->addWidget(m_deviceId);
    inside->addStretch();
    auto *check = new QPushButton(tx(Texts::PaymentTerminal::check), box);
    check->setObjectName(QStringLiteral("terminalCheck"));
    check->setCursor(Qt::PointingHandCursor);
    check->setFixedSize(PhoneDesignUnits::wi(180), PhoneDesignUnits::hi(45));
    check->setFont(PhoneDesignUnits::font(15, true));
    // The mask drops the alpha byte, so 0xFF373873 prints as 373873. QString::number() adds no
    // leading zeros, so a colour whose red part is below 0x10 would need padding.
    check->setStyleSheet(
        QStringLiteral("QPushButton { background: #%1; color: white; border: none; border-radius: %2px; }")
            .arg(QString::number(navy & 0xFFFFFF, 16))
            .arg(PhoneDesignUnits::ri(10)));
    connect(check, &QPushButton::clicked, this, [] { onCheck(); });
    inside->addWidget(check, 0, Qt::AlignHCenter);
    column->addWidget(box, 0, Qt::AlignHCenter);
    column->addStretch();

    if (AppNavigationHandler::hasBuildContext()) {
        auto &network = AppNavigationHandler::getBuildContext().read<LocalSynchronizationProvider>();
        connect(&network, &MainApiController::changed, this, &PaymentTerminalErrorLabel::refresh);
    }
    // Needs m_deviceId, which has no initial value before the constructor sets it.
    refresh();
}

QString PaymentTerminalErrorLabel::deviceId() const
{
    return m_deviceId->text();
}

// The screen swaps this label out when the terminal becomes ready, which can happen while the
// reload still runs, so the task must not reach into the label.
void PaymentTerminalErrorLabel::onCheck()
{
    // Static: the check belongs to no label.
    startDetached(onSyncDataFromPaymentTerminal(), QStringLiteral("payment terminal check"));
}

QWidget *PaymentTerminalErrorLabel::_detailsLabel(const QString &text)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(PhoneDesignUnits::wi(6));
    auto *bullet = new QLabel(QStringLiteral("•"), row);
    bullet->setFont(PhoneDesignUnits::font(20, true));
    layout->addWidget(bullet, 0, Qt::AlignTop);
    auto *line = new QLabel(text, row);
    line->setObjectName(QStringLiteral("terminalDetail"));
    line->setFont(PhoneDesignUnits::font(14));
    line->setWordWrap(true);
    layout->addWidget(line, 1);
    return row;
}

// Starts from no record, so a missing context or a missing device clears the text rather than
// leaving an old id on show.
void PaymentTerminalErrorLabel::refresh()
{
    std::optional<TavrixDevice> record;
    if (AppNavigationHandler::hasBuildContext()) {
        record = AppNavigationHandler::getBuildContext().read<LocalSynchronizationProvider>().tavrixDevice();
    }
    m_deviceId->setText(record ? record->appUniqueId : QString());
}
