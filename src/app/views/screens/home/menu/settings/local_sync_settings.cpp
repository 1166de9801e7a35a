/*
 * Shows this station's id and address, the stations found on the network, and controls for
 * searching again or connecting by address. What is displayed is read from the network provider
 * during rebuild, and the page holds no station data beyond the copies in the buttons' handlers.
 * Provider notifications, scale changes and language changes are merged by scheduleRebuild into
 * one later rebuild. User actions go the other way: to the provider for a search, to a dialog for
 * an address, and to the settings logic for a single station.
 */
#include "views/screens/home/menu/settings/local_sync_settings.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "data/providers/synchronization/tavrix_device.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/settings_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/settings/connect_with_ip_dialog.h"
#include "views/screens/home/menu/settings/settings_logic.h"
#include "views/widgets/toast/circular_spinner.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
LocalSynchronizationProvider &network()
{
    return AppNavigationHandler::getBuildContext().read<LocalSynchronizationProvider>();
}

// The caller passes finished text, already translated, so such a label does not follow a language
// change until the page is rebuilt.
QLabel *text(const QString &value, double size, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(value);
    QFont font = AppTextStyle::createTextStyle(size);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

QPushButton *squareButton(const AppImageIcon &icon, const QString &colour, const QString &name)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(DesignUnits::wi(50), DesignUnits::hi(70));
    const int side = DesignUnits::ri(24);
    // The pixmap is drawn at twice the displayed side, for example 48 pixels for an icon of 24,
    // which leaves detail to spare on high-density screens.
    button->setIcon(QIcon(icon.pixmap(QSize(side, side) * 2, Qt::white)));
    button->setIconSize(QSize(side, side));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }")
                              .arg(colour)
                              .arg(DesignUnits::ri(8)));
    return button;
}

// "9:5:3": hours, minutes and seconds of the local time without leading zeros.
QString clockText(const QDateTime &utc)
{
    // The stored time is UTC and is converted before the date is dropped: 06:05:03 UTC on a
    // station three hours ahead gives "9:5:3".
    const QTime time = utc.toLocalTime().time();
    return QStringLiteral("%1:%2:%3").arg(time.hour()).arg(time.minute()).arg(time.second());
}

// Lays out one station as a row: a green dot, a column with the cashier above the id and address,
// the last sync time if there is one, and two action buttons. The tile is a snapshot of the device
// and is replaced, not updated, when the provider notifies.
QWidget *deviceTile(const TavrixDevice &device)
{
    auto *tile = new QWidget;
    // The address tells the tiles apart, while the labels and buttons inside have the same names
    // in each tile and must be looked up within their tile.
    tile->setObjectName(QStringLiteral("stationTile_") + device.ip);
    tile->setFixedHeight(DesignUnits::hi(100));
    // A plain child widget does not fill its own background, so the palette colour set below would
    // not show without this.
    tile->setAutoFillBackground(true);
    QPalette look = tile->palette();
    look.setColor(QPalette::Window, QColor(0xFFF4F4F6));
    tile->setPalette(look);
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(
        DesignUnits::wi(16), DesignUnits::hi(10), DesignUnits::wi(16), DesignUnits::hi(10));
    row->setSpacing(DesignUnits::wi(12));
    auto *dot = new QLabel;
    const int side = DesignUnits::ri(10);
    dot->setFixedSize(side, side);
    // Half the side as radius turns the square label into a circle: a side of 10 gets a radius of
    // 5.
    dot->setStyleSheet(QStringLiteral("background: #19A03F; border-radius: %1px;").arg(side / 2));
    row->addWidget(dot, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(DesignUnits::hi(4));
    // A station without a cashier name shows the text for nobody being logged in.
    auto *name = text(device.cashierName.value_or(tx(Texts::Settings::noUserLoggedIn)), 17, QFont::DemiBold);
    name->setObjectName(QStringLiteral("stationCashierName"));
    column->addWidget(name);
    auto *ids = new QHBoxLayout;
    ids->setSpacing(DesignUnits::wi(10));
    auto *id = text(device.appUniqueId, 13);
    id->setObjectName(QStringLiteral("stationId"));
    ids->addWidget(id);
    auto *ip = text(device.ip, 13);
    ip->setObjectName(QStringLiteral("stationIp"));
    ids->addWidget(ip);
    if (device.isClientScreenDevice) {
        auto *logo = new QLabel;
        const QSize logoSize(DesignUnits::wi(80), DesignUnits::hi(25));
        logo->setPixmap(AppImages::quovaLogoWhite().pixmap(logoSize, QColor(0xFFFF8A00)));
        ids->addWidget(logo);
    }
    // Takes up the rest of the line, so id, address and logo stay together at its start.
    ids->addStretch(1);
    column->addLayout(ids);
    column->addStretch(1);
    row->addLayout(column, 1);
    // A station with no recorded sync gets no time label at all, instead of an empty one.
    if (device.lastSync) {
        auto *last = text(tx(Texts::Settings::lastSync) + clockText(*device.lastSync), 13);
        last->setObjectName(QStringLiteral("stationLastSync"));
        row->addWidget(last, 0, Qt::AlignBottom);
    }
    auto *resync = squareButton(
        AppIcons::moreSyncData(), QStringLiteral("#19A03F"), QStringLiteral("stationReSyncButton"));
    // The device is captured by value, since the loop's reference into the provider's list may no
    // longer hold when the button is pressed.
    QObject::connect(resync, &QPushButton::clicked, resync, [device] { onReSyncDeviceLogic(device); });
    row->addWidget(resync);
    auto *remove
        = squareButton(AppIcons::delete_(), QStringLiteral("#E53935"), QStringLiteral("stationDeleteButton"));
    QObject::connect(remove, &QPushButton::clicked, remove, [device] { onDeleteDeviceLogic(device); });
    row->addWidget(remove);
    return tile;
}
} // namespace

LocalSyncSettings::LocalSyncSettings(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("localSyncSettings"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    connect(&network(), &LocalSynchronizationProvider::changed, this, &LocalSyncSettings::scheduleRebuild);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &LocalSyncSettings::scheduleRebuild);
    // Builds the first page at once; later ones come through scheduleRebuild.
    rebuild();
}

void LocalSyncSettings::onSearch()
{
    // The search is handed to the task scope obtained for this page and is not awaited here. Its
    // progress reaches the screen through the provider: a notification leads to a rebuild, which
    // reads isSearching.
    TaskScope::of(this).start(network().init(false), QStringLiteral("station search"));
}

void LocalSyncSettings::addDeviceWithIp()
{
    AppNavigationHandler::pushDialog(new ConnectWithIpDialog, true);
}

void LocalSyncSettings::scheduleRebuild()
{
    // A search can notify several times in quick succession; while a rebuild is waiting, further
    // requests add nothing, as it will read the latest state anyway.
    if (m_pending) {
        return;
    }
    m_pending = true;
    // Deferring matters because the page's own buttons can set off a notification, and a rebuild
    // disposes of those buttons. The timer is bound to this object and does not fire after its
    // destruction.
    QTimer::singleShot(0, this, [this] {
        // Reset first, so that a change notified while rebuilding is not swallowed.
        m_pending = false;
        rebuild();
    });
}

void LocalSyncSettings::rebuild()
{
    if (m_page) {
        // The old page leaves the layout's view at once, but is deleted later, when no event
        // handler of its children can still be running.
        m_page->hide();
        m_page->deleteLater();
    }
    auto &provider = network();
    // May be empty when the station has no device record yet; the id and address lines below then
    // show an empty value.
    const auto own = provider.tavrixDevice();

    m_page = new QWidget;
    auto *column = new QVBoxLayout(m_page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(16));
    auto *header = new QHBoxLayout;
    header->setSpacing(DesignUnits::wi(12));
    auto *image = new QLabel;
    const int side = DesignUnits::ri(36);
    image->setPixmap(AppImages::localSynchronization().pixmap(QSize(side, side)));
    header->addWidget(image);
    auto *title = text(tx(Texts::Settings::localSyncSettings), 24, QFont::Bold);
    // Lets the title be squeezed below the width of its text, so a long translation does not push
    // the controls out of a narrow header.
    title->setMinimumWidth(1);
    header->addWidget(title, 1);
    // The spinner stands in for both buttons, so neither a second search nor a connection by
    // address can be started from this page during a search.
    if (provider.isSearching()) {
        auto *spinner = new CircularSpinner(AppColors::brand());
        spinner->setObjectName(QStringLiteral("stationSearchProgress"));
        spinner->setFixedSize(DesignUnits::ri(30), DesignUnits::ri(30));
        header->addWidget(spinner);
    } else {
        // Both header buttons come from this one helper, so their size, font and colour stay
        // alike.
        auto button = [](const TextPair &label, const QString &name) {
            auto *b = new QPushButton(tx(label));
            b->setObjectName(name);
            b->setCursor(Qt::PointingHandCursor);
            b->setFixedSize(DesignUnits::wi(150), DesignUnits::hi(48));
            QFont font = AppTextStyle::textStyle15();
            font.setWeight(QFont::DemiBold);
            b->setFont(font);
            b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                            " border-radius: %2px; }")
                                 .arg(AppColors::brand().name())
                                 .arg(DesignUnits::ri(10)));
            return b;
        };
        auto *connectButton = button(Texts::Settings::connectWithIp, QStringLiteral("connectWithIpButton"));
        connect(connectButton, &QPushButton::clicked, this, &LocalSyncSettings::addDeviceWithIp);
        header->addWidget(connectButton);
        auto *rescan = button(Texts::Settings::rescan, QStringLiteral("rescanButton"));
        connect(rescan, &QPushButton::clicked, this, &LocalSyncSettings::onSearch);
        header->addWidget(rescan);
    }
    column->addLayout(header);

    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("localSyncCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // Limited to the card by its object name; a bare rule would also apply to the labels, tiles
    // and buttons inside.
    card->setStyleSheet(QStringLiteral("#localSyncCard { background: white; border-radius: %1px; }")
                            .arg(DesignUnits::ri(12)));
    auto *inner = new QVBoxLayout(card);
    inner->setContentsMargins(
        DesignUnits::wi(20), DesignUnits::hi(20), DesignUnits::wi(20), DesignUnits::hi(20));
    inner->setSpacing(DesignUnits::hi(12));
    // Caption and value are separate labels, so the value can be bold and be found by its object
    // name. The separator is added outside the translated caption, and the closing stretch keeps
    // the pair at the start of the line.
    auto line
        = [&](const TextPair &caption, const QString &separator, const QString &value, const QString &name) {
              auto *row = new QHBoxLayout;
              row->setSpacing(0);
              row->addWidget(text(tx(caption) + separator, 16));
              auto *shown = text(value, 16, QFont::DemiBold);
              shown->setObjectName(name);
              row->addWidget(shown);
              row->addStretch(1);
              inner->addLayout(row);
          };
    line(Texts::Settings::thisDeviceId, QStringLiteral(" :"), own ? own->appUniqueId : QString(),
        QStringLiteral("thisDeviceId"));
    line(Texts::Settings::thisDeviceIp, QStringLiteral(" : "), own ? own->ip : QString(),
        QStringLiteral("thisDeviceIp"));
    auto *note = text(QStringLiteral("* ") + tx(Texts::Settings::autoScan), 13);
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    inner->addWidget(note);

    auto *rule = new QHBoxLayout;
    // Makes a new frame per call, because a widget can sit in one place in a layout. The two lines
    // get equal stretch and so keep the heading between them centred.
    auto hline = [] {
        auto *frame = new QFrame;
        frame->setFrameShape(QFrame::HLine);
        frame->setStyleSheet(QStringLiteral("color: #D0D0D0;"));
        return frame;
    };
    rule->addWidget(hline(), 1);
    rule->addWidget(text(tx(Texts::Settings::discoveredDevices), 15, QFont::DemiBold));
    rule->addWidget(hline(), 1);
    inner->addLayout(rule);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("stationList"));
    auto *tiles = new QVBoxLayout(list);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(DesignUnits::hi(20));
    // Tiles follow the provider's own order, without sorting or filtering here.
    for (const TavrixDevice &device : provider.devices()) {
        tiles->addWidget(deviceTile(device));
    }
    // Collects the unused height below the last tile, so a short list stays at the top.
    tiles->addStretch(1);
    scroll->setWidget(list);
    inner->addWidget(scroll, 1);
    column->addWidget(card, 1);
    m_root->addWidget(m_page);
}

void LocalSyncSettings::changeEvent(QEvent *event)
{
    // Captions are translated during rebuild, so the existing labels would otherwise keep the
    // former language.
    if (event->type() == QEvent::LanguageChange) {
        scheduleRebuild();
    }
    QWidget::changeEvent(event);
}
