/*
 * Lays out the ready view: a picture above a row with a painted green tick and a text, the whole
 * centred by stretches at both ends. Sizes and text are fixed in the constructor, so the screen
 * makes a new view when the window size or language changes.
 */
#include "views/screens/payment_terminal/ready/payment_terminal_ready.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/station_texts.h"
#include "views/constants/app_images.h"
#include "views/screens/payment_terminal/phone_design_units.h"
#include "views/widgets/app_asset_image_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr QRgb readyGreen = 0xFF8BC83F;

class GreenCheck final : public QWidget
{
public:
    explicit GreenCheck(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(PhoneDesignUnits::ri(28), PhoneDesignUnits::ri(28));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(readyGreen));
        // One pixel in from the edge, so that the smoothed rim of the circle is not cut off.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.drawEllipse(box);
        QPen pen(Qt::white, std::max(2.0, box.width() * 0.12));
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // For a 28-pixel widget the box is 26 wide and the tick runs (8.28, 14.52), (12.44,
        // 18.68), (19.98, 10.36). The brush is still green, so the area drawPath() fills inside
        // the open tick blends into the circle.
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.28, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.44, box.top() + box.height() * 0.68);
        tick.lineTo(box.left() + box.width() * 0.73, box.top() + box.height() * 0.36);
        painter.drawPath(tick);
    }
};
} // namespace

PaymentTerminalReady::PaymentTerminalReady(QWidget *parent)
    : QWidget(parent)
{
    // PaymentTerminalScreen looks for this name to tell which view is up, so the two must stay
    // equal.
    setObjectName(QStringLiteral("paymentTerminalReady"));
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    AppAssetImageBox::Options size;
    size.width = PhoneDesignUnits::r(250);
    size.height = PhoneDesignUnits::r(250);
    column->addWidget(new AppAssetImageBox(AppImages::paymentWifi(), size, this), 0, Qt::AlignHCenter);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(new GreenCheck(this));
    auto *text = new QLabel(tx(Texts::PaymentTerminal::ready), this);
    text->setObjectName(QStringLiteral("terminalReadyText"));
    text->setFont(PhoneDesignUnits::font(18, true));
    row->addWidget(text);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
}
