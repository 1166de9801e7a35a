/*
 * Shows the sales channels as a grid of tiles and hands the chosen one to a callback. reload takes
 * the list from the restaurant provider and drops a selection that is no longer in it, rebuild
 * creates the tiles anew, and applySizes derives the dialog's height from their number. A tap only
 * stores the selection and queues a rebuild, which is what moves the highlight. onSend passes on a
 * copy of the selected channel and then pops the dialog, while the close button pops it without
 * calling back.
 */
#include "views/screens/home/menu/pick_sales_channel_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/sales_channel.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/ordering_texts.h"
#include "views/constants/app_gradients.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/app_network_image_box.h"
#include "views/widgets/close_page_button.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr double maxWidth = 640;
constexpr double minHeight = 403;
// Used both to place the tiles and to count the rows for the height, so the two cannot drift
// apart.
constexpr int columns = 3;
const QColor selectedBorder(0x37, 0x38, 0x73);

// One channel: a white tile with its logo, the name below.
class SalesChannelBox : public QWidget
{
public:
    // The selected look is fixed when the box is built. There is no setter, so a new selection is
    // shown by building new boxes.
    SalesChannelBox(const std::shared_ptr<SalesChannel> &channel, bool selected, std::function<void()> onTap)
    {
        // A channel without an id gets 0 in its object names, so several such channels would share
        // the same names.
        setObjectName(QStringLiteral("salesChannel_%1").arg(channel->id.value_or(0)));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(DesignUnits::hi(6));
        auto *tile = new QPushButton(this);
        tile->setObjectName(QStringLiteral("salesChannelTile_%1").arg(channel->id.value_or(0)));
        tile->setFixedSize(DesignUnits::wi(134), DesignUnits::hi(129));
        tile->setStyleSheet(
            QStringLiteral("QPushButton { background: white; border: 2px solid %1; border-radius: %2px; }")
                .arg(selected ? selectedBorder.name() : QStringLiteral("#D9D9D9"))
                .arg(DesignUnits::ri(12)));
        // The selected tile differs by its border colour and this shadow. The tile takes ownership
        // of the effect.
        if (selected) {
            auto *shadow = new QGraphicsDropShadowEffect(tile);
            shadow->setColor(QColor(0x37, 0x38, 0x73, 90));
            shadow->setBlurRadius(DesignUnits::r(12));
            shadow->setOffset(0, 2);
            tile->setGraphicsEffect(shadow);
        }
        auto *inside = new QVBoxLayout(tile);
        AppNetworkImageBox::Options options;
        options.width = DesignUnits::r(96);
        auto *logo = new AppNetworkImageBox(channel->logo, options, tile);
        // The logo lies over the button, so it lets the mouse through and a press on the picture
        // counts as a press on the tile.
        logo->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(logo, 0, Qt::AlignCenter);
        QObject::connect(tile, &QPushButton::clicked, tile, [onTap = std::move(onTap)] { onTap(); });
        column->addWidget(tile, 0, Qt::AlignHCenter);
        auto *name = new QLabel(this);
        name->setObjectName(QStringLiteral("salesChannelName_%1").arg(channel->id.value_or(0)));
        const bool arabic
            = AppNavigationHandler::getBuildContext().read<AppSettingsProvider>().isCurrentLocalArabic();
        const std::optional<QString> &text = arabic ? channel->ar_name : channel->en_name;
        // A channel without a name in the current language shows a blank line, not its name in the
        // other language.
        name->setText(text.value_or(QStringLiteral(" ")));
        name->setAlignment(Qt::AlignCenter);
        name->setFont(AppTextStyle::createTextStyle(14));
        column->addWidget(name);
    }
};
} // namespace

// The grid is created on m_tiles in the initialiser list, which relies on m_tiles being declared
// before m_grid in the class. m_tiles has no parent until the scroll area takes it over below.
PickSalesChannelDialog::PickSalesChannelDialog(std::function<void(SalesChannel)> onSelected, QWidget *parent)
    : QWidget(parent)
    , m_onSelected(std::move(onSelected))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
    , m_tiles(new QWidget)
    , m_grid(new QGridLayout(m_tiles))
    , m_done(new QPushButton(this))
{
    setObjectName(QStringLiteral("pickSalesChannelDialog"));
    m_title->setObjectName(QStringLiteral("pickSalesChannelTitle"));
    m_done->setObjectName(QStringLiteral("pickSalesChannelDone"));
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addStretch();
    auto *close = new ClosePageButton([] { AppNavigationHandler::popPage(); }, this);
    close->setObjectName(QStringLiteral("pickSalesChannelClose"));
    top->addWidget(close);
    column->addLayout(top);
    m_title->setAlignment(Qt::AlignCenter);
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the tile holder follow the width of the scroll area, so the grid uses the full width
    // and only vertical scrolling is left.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(m_tiles);
    column->addWidget(scroll, 1);
    m_done->setStyleSheet(
        QStringLiteral("QPushButton { background: #373873; color: white; border-radius: 8px; }"));
    column->addWidget(m_done, 0, Qt::AlignHCenter);
    connect(m_done, &QPushButton::clicked, this, &PickSalesChannelDialog::onSend);
    connect(&AppNavigationHandler::getBuildContext().read<RestaurantProvider>(), &RestaurantProvider::changed,
        this, &PickSalesChannelDialog::reload);
    // The channel names are picked by language while the tiles are built, so a settings change
    // needs new tiles and not just new texts.
    connect(&AppNavigationHandler::getBuildContext().read<AppSettingsProvider>(),
        &AppSettingsProvider::changed, this, &PickSalesChannelDialog::rebuild);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &PickSalesChannelDialog::applySizes);
    retranslate();
    reload();
}

void PickSalesChannelDialog::reload()
{
    m_salesChannels = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().salesChannels();
    // The comparison is by pointer, not by id. If the provider replaces its channel objects, the
    // selection is dropped even when an equal channel is in the new list.
    if (m_selected && !m_salesChannels.contains(m_selected)) {
        m_selected.reset();
    }
    rebuild();
}

void PickSalesChannelDialog::rebuild()
{
    // takeAt hands the item to the caller, and deleting an item does not delete its widget, so
    // both are deleted here. The widgets go at once, which is why a tap must not call this
    // directly.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m_salesChannels.size(); ++i) {
        const auto channel = m_salesChannels.at(i);
        // The callback holds its own shared pointer, so the channel stays alive for the tile even
        // after m_salesChannels has been replaced.
        auto *box = new SalesChannelBox(
            channel, channel == m_selected, [this, channel] { onSalesChannelSelected(channel); });
        // Tiles fill row by row: index 4 goes to row 1, column 1.
        m_grid->addWidget(box, i / columns, i % columns);
    }
    applySizes();
}

// Tapping the selected tile again leaves it selected, as there is no toggle. The queued call is
// dropped if the dialog is destroyed before it runs.
void PickSalesChannelDialog::onSalesChannelSelected(const std::shared_ptr<SalesChannel> &channel)
{
    // Rebuilding destroys the tapped tile: do it once its click has returned.
    m_selected = channel;
    QMetaObject::invokeMethod(this, &PickSalesChannelDialog::rebuild, Qt::QueuedConnection);
}

// Without a selection the button does nothing and the dialog stays open.
void PickSalesChannelDialog::onSend()
{
    if (!m_selected) {
        return;
    }
    m_onSelected(*m_selected);
    AppNavigationHandler::popPage();
}

void PickSalesChannelDialog::retranslate()
{
    m_title->setText(tx(Texts::Ordering::deliveryApps));
    m_subtitle->setText(tx(Texts::Ordering::chooseDeliveryApp));
    m_done->setText(tx(Texts::Ordering::done));
}

void PickSalesChannelDialog::applySizes()
{
    QFont title = AppTextStyle::createTextStyle(24);
    title.setWeight(QFont::Bold);
    m_title->setFont(title);
    m_subtitle->setFont(AppTextStyle::createTextStyle(16));
    m_done->setFont(AppTextStyle::createTextStyle(18));
    m_done->setFixedSize(DesignUnits::wi(257), DesignUnits::hi(58));
    m_grid->setHorizontalSpacing(DesignUnits::wi(40));
    m_grid->setVerticalSpacing(DesignUnits::hi(16));
    layout()->setContentsMargins(
        DesignUnits::wi(24), DesignUnits::hi(16), DesignUnits::wi(24), DesignUnits::hi(24));
    // Rounds up to whole rows: 7 channels give (7 + 2) / 3 = 3 rows, and an empty list gives 0.
    const int rows = (static_cast<int>(m_salesChannels.size()) + columns - 1) / columns;
    const int wanted = DesignUnits::hi(260) + rows * DesignUnits::hi(129 + 40);
    const int screenHeight = DesignUnits::hi(776);
    // Unscaled, 3 rows want 260 + 3 * 169 = 767 and get it. 4 rows want 936 and are held at 776,
    // with the rest reached by scrolling, while an empty list wants 260 and is raised to 403.
    setFixedSize(DesignUnits::wi(maxWidth), std::clamp(wanted, DesignUnits::hi(minHeight), screenHeight));
}

void PickSalesChannelDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Covers the fixed texts only. The names on the tiles change through the settings signal
        // and rebuild.
        retranslate();
    }
    QWidget::changeEvent(event);
}

void PickSalesChannelDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), DesignUnits::r(16), DesignUnits::r(16));
    // The gradient is given the layout direction, and the corners outside the rounded path are
    // left unpainted.
    painter.fillPath(path, AppGradients::shiftGradientConfirm(QRectF(rect()), layoutDirection()));
}
