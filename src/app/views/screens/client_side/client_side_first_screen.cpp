/*
 * Shows the customer display's page and swaps its content as the state behind it changes.
 * refresh() reduces the display provider and the device type to a kind of content, and rebuild()
 * replaces the content widget only when that kind, the pairing or the phone or tablet layout
 * differs, or when it is forced. The main content is the connection panel while unpaired and the
 * greeting once paired. The connection panel's two boxes only start a connection; the page picks
 * up the pairing when the display provider signals a change.
 */
#include "views/screens/client_side/client_side_first_screen.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/app_validators.h"
#include "common_functionality_framework/form_fields/app_form.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/client_side/models/linked_station.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/client_side_texts.h"
#include "logic/detached_task.h"
#include "logic/json_text.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/design_units.h"
#include "views/root/app_main.h"
#include "views/screens/client_side/after_payment_tap/after_payment_tap.h"
#include "views/screens/client_side/client_side_logic.h"
#include "views/screens/client_side/client_side_theme.h"
#include "views/screens/client_side/frosted_panel.h"
#include "views/screens/client_side/orders_tap/orders_tap.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/app_network_image_box.h"
#include "views/widgets/app_scaffold.h"
#include "views/widgets/qr_code_view.h"
#include "views/widgets/toast/circular_spinner.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {
using Theme = ClientSideTheme;

// Finds a provider by its type through the current build context, so a context must exist before
// the page or one of its boxes is constructed.
template<class T> T &service()
{
    return AppNavigationHandler::getBuildContext().read<T>();
}

// A missing key, a value that is not a string and an empty string all come back as no value, so
// callers need a single check. A "menuLink" holding 5 or "" counts as absent.
std::optional<QString> recordText(const LinkedStation &record, const char *key)
{
    const auto it = record.record.find(key);
    if (it == record.record.end() || !it->is_string()) {
        return std::nullopt;
    }
    const QString text = JsonText::toQString(it->get<std::string>());
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// Only a web address is fetched for the logo.
std::optional<QString> webLink(const std::optional<QString> &text)
{
    if (!text) {
        return std::nullopt;
    }
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        || url.host().isEmpty()) {
        return std::nullopt;
    }
    return text;
}

QLabel *label(const QString &text, const QFont &font, QColor colour = Qt::black)
{
    auto *made = new QLabel(text);
    made->setFont(font);
    Theme::setTextColor(made, colour);
    return made;
}

QPushButton *connectButton(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    button->setFixedSize(Theme::wi(140), Theme::hi(48));
    Theme::styleButton(button);
    return button;
}

QFrame *line(bool vertical)
{
    auto *made = new QFrame;
    made->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    made->setStyleSheet(QStringLiteral("color: rgba(0,0,0,40);"));
    return made;
}

// The stations with an open shift, a spinner while the subnet is scanned.
class AutoSearchBox : public QWidget
{
public:
    AutoSearchBox()
    {
        setObjectName(QStringLiteral("autoSearchBox"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(Theme::wi(10), Theme::hi(10), Theme::wi(10), Theme::hi(10));
        column->addWidget(
            label(Theme::arabic(Texts::ClientSide::autoSearch), Theme::font(14)), 0, Qt::AlignHCenter);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setStyleSheet(QStringLiteral("background: transparent;"));
        auto *holder = new QWidget;
        m_list = new QVBoxLayout(holder);
        m_list->setContentsMargins(0, 0, 0, 0);
        m_list->setSpacing(Theme::hi(10));
        // This stretch stays the last item of the list: it pushes the rows to the top, and
        // redraw() counts on it when clearing and inserting.
        m_list->addStretch(1);
        scroll->setWidget(holder);
        column->addWidget(scroll, 1);
        m_spinner = new CircularSpinner(Theme::accent());
        m_spinner->setObjectName(QStringLiteral("autoSearchSpinner"));
        m_spinner->setFixedSize(Theme::wi(28), Theme::wi(28));
        column->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_search
            = connectButton(QStringLiteral("autoSearchButton"), Theme::arabic(Texts::ClientSide::search));
        connect(m_search, &QPushButton::clicked, this, [] { onAutoSearch(); });
        column->addWidget(m_search, 0, Qt::AlignHCenter);
        auto &network = service<LocalSynchronizationProvider>();
        // The box is the connection's context, so the connection ends when rebuild() has the old
        // panel deleted.
        connect(&network, &MainApiController::changed, this, [this] { redraw(); });
        // Comes last because redraw() uses the list, the spinner and the button.
        redraw();
    }

private:
    // Brings the box in line with the network provider. The spinner and button follow every
    // change, but the rows are rebuilt only when their shown texts differ, so a signal without
    // news leaves the scroll position and a press in progress alone.
    void redraw()
    {
        const auto &network = service<LocalSynchronizationProvider>();
        const bool searching = network.isSearching();
        m_spinner->setVisible(searching);
        // Hidden during a scan, so a second one cannot be started from here.
        m_search->setVisible(!searching);
        QList<LinkedStation> devices;
        // Each found device is turned into a LinkedStation through its JSON, the form that row()
        // and connectWithDevice() take. A device that cannot be read that way is left out.
        for (const auto &device : network.discoveredDevicesWithLoggedInCashiers()) {
            if (auto station = LinkedStation::fromJson(device.toJson())) {
                devices.append(*station);
            }
        }
        QStringList keys;
        for (const auto &device : devices) {
            keys << device.ip + QLatin1Char('|') + device.appUniqueId + QLatin1Char('|')
                    + device.cashierName.value_or(QString());
        }
        if (keys == m_keys) {
            return;
        }
        m_keys = keys;
        // Stops at one item to spare the stretch. takeAt() only detaches the item from the layout,
        // so both the widget and the item have to be deleted here.
        while (m_list->count() > 1) {
            auto *item = m_list->takeAt(0);
            delete item->widget();
            delete item;
        }
        int index = 0;
        for (const auto &device : devices) {
            // Inserting at 0, 1, 2 and so on keeps the provider's order and leaves the stretch
            // behind the last row.
            m_list->insertWidget(index++, row(device));
        }
    }

    QWidget *row(const LinkedStation &device)
    {
        auto *button = new QPushButton;
        button->setObjectName(QStringLiteral("clientSideDevice_") + device.ip);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(Theme::hi(60));
        // The colour is written with its alpha, as "#28fe5511" for an alpha of 40. The plain
        // name() would drop the alpha and paint the row opaque.
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }")
                .arg(QColor(254, 85, 17, 40).name(QColor::HexArgb))
                .arg(Theme::wi(8)));
        auto *rowLayout = new QHBoxLayout(button);
        rowLayout->setContentsMargins(Theme::wi(10), Theme::hi(4), Theme::wi(10), Theme::hi(4));
        auto *dot = new QLabel;
        dot->setFixedSize(Theme::wi(10), Theme::wi(10));
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                               .arg(AppColors::green().name())
                               .arg(Theme::wi(5)));
        rowLayout->addWidget(dot);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        const QString name = device.cashierName && !device.cashierName->isEmpty() ? *device.cashierName
                                                                                  : QStringLiteral(" ");
        auto *nameLabel = label(name, Theme::font(14, QFont::Medium));
        nameLabel->setObjectName(QStringLiteral("clientSideDeviceName"));
        texts->addWidget(nameLabel);
        auto *under = new QHBoxLayout;
        auto *ip = label(device.ip, Theme::font(12));
        ip->setObjectName(QStringLiteral("clientSideDeviceIp"));
        under->addWidget(ip);
        under->addStretch(1);
        auto *id = label(device.appUniqueId, Theme::font(8));
        id->setObjectName(QStringLiteral("clientSideDeviceId"));
        under->addWidget(id);
        texts->addLayout(under);
        rowLayout->addLayout(texts, 1);
        // Presses on the dot or the texts go straight to the button beneath. The loop must run
        // after the text layout was added to the row, because only then are those labels children
        // of the button.
        for (auto *child : button->findChildren<QWidget *>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // The handler needs its own copy: device refers to an entry of redraw()'s local list,
        // which is gone by the time of a click.
        const LinkedStation record = device;
        connect(button, &QPushButton::clicked, this, [record] { connectWithDevice(record); });
        return button;
    }

    QVBoxLayout *m_list;
    CircularSpinner *m_spinner;
    QPushButton *m_search;
    QStringList m_keys;
};

// A typed IPv4 address, checked as it changes.
class ManualSearchBox : public QWidget
{
public:
    ManualSearchBox()
    {
        setObjectName(QStringLiteral("manualSearchBox"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(Theme::wi(10), Theme::hi(10), Theme::wi(10), Theme::hi(10));
        column->setSpacing(Theme::hi(8));
        column->addWidget(
            label(Theme::arabic(Texts::ClientSide::manualConnection), Theme::font(14)), 0, Qt::AlignHCenter);
        auto *caption
            = label(QString::fromUtf8(Texts::ClientSide::ipAddress.en), Theme::font(12, QFont::Medium));
        caption->setLayoutDirection(Qt::LeftToRight);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // A layout takes its direction from the widget it lies in. Without this left-to-right
        // holder the English caption would move to the right edge of the Arabic page.
        auto *captionRow = new QWidget;
        captionRow->setLayoutDirection(Qt::LeftToRight);
        auto *captionLayout = new QHBoxLayout(captionRow);
        captionLayout->setContentsMargins(0, 0, 0, 0);
        captionLayout->addWidget(caption);
        captionLayout->addStretch(1);
        column->addWidget(captionRow);

        m_form = new AppForm(AppFormAutoValidateMode::onUserInteraction);
        AppTextInputField::Options options;
        options.name = QStringLiteral("ip");
        // The field measures in units of the tablet design.
        options.width = Theme::w(Theme::isPhone() ? 150 : 260) / DesignUnits::instance().widthFactor();
        // Dividing by the factor cancels the scaling the field applies itself. If Theme::h(45)
        // gives 60 pixels and the factor is 1.5, the field is given 40 and ends up 60 high.
        options.height = Theme::h(45) / DesignUnits::instance().heightFactor();
        options.textAlign = Qt::AlignHCenter;
        options.keyboardType = Qt::ImhDigitsOnly;
        options.fillColor = QColor(0xFFFFFFFF);
        options.borderRadius = 8;
        // Emptiness is tested first so that an empty field gets its own message; no value means
        // the text passed. The language is read at each check, not when the field is built.
        options.validator = [](const QString &text) -> std::optional<QString> {
            if (auto empty = AppValidators::validateNotEmpty(text)) {
                return empty;
            }
            return AppValidators::validateIp(text, AppLocalizations::of().isEnglish());
        };
        // Submitting from the field takes the same path as the button, including the validation in
        // onConnect().
        options.onSubmitted = [this](const QString &) { onConnect(); };
        auto *field = new AppTextInputField(std::move(options));
        field->setObjectName(QStringLiteral("clientSideIpField"));
        field->setLayoutDirection(Qt::LeftToRight);
        m_form->setChild(field);
        column->addWidget(m_form, 0, Qt::AlignHCenter);
        column->addStretch(1);
        auto *button
            = connectButton(QStringLiteral("manualConnectButton"), Theme::arabic(Texts::ClientSide::connect));
        connect(button, &QPushButton::clicked, this, [this] { onConnect(); });
        column->addWidget(button, 0, Qt::AlignHCenter);
    }

private:
    void onConnect()
    {
        if (!m_form->submit()) {
            return;
        }
        // The key must match the name given to the field's options in the constructor, otherwise
        // the value comes back empty and nothing is connected.
        const QString ip = m_form->fieldsValues().value(QStringLiteral("ip")).toString();
        if (ip.isEmpty()) {
            return;
        }
        AppNavigationHandler::closeKeyboard();
        connectWithIp(ip);
    }

    AppForm *m_form;
};

// Not paired: the notice, the layout switch and the two ways to connect.
QWidget *connectionPanel()
{
    auto *panel = new FrostedPanel(28);
    panel->setObjectName(QStringLiteral("connectionPanel"));
    auto *column = new QVBoxLayout(panel);
    // The zero top margin lets the red tab hang from the panel's upper edge, which is why only its
    // lower corners are rounded.
    column->setContentsMargins(Theme::wi(16), 0, Theme::wi(16), Theme::hi(12));
    column->setSpacing(Theme::hi(8));
    auto *tab
        = label(Theme::arabic(Texts::ClientSide::notConnected), Theme::font(14, QFont::Bold), Qt::white);
    tab->setObjectName(QStringLiteral("notConnectedTab"));
    tab->setAlignment(Qt::AlignCenter);
    tab->setContentsMargins(Theme::wi(16), Theme::hi(6), Theme::wi(16), Theme::hi(6));
    tab->setStyleSheet(QStringLiteral("background: %1; color: white; border-bottom-left-radius: %2px;"
                                      " border-bottom-right-radius: %2px;")
                           .arg(AppColors::red().name())
                           .arg(Theme::wi(10)));
    column->addWidget(tab, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    auto *notice
        = label(Theme::arabic(Texts::ClientSide::mustConnectToCashier), Theme::font(13), AppColors::red());
    notice->setObjectName(QStringLiteral("mustConnectNotice"));
    row->addWidget(notice, 1);
    auto *switchRow = new QWidget;
    // Keeps the phone caption on the left of the switch and the tablet caption on the right,
    // whatever the page's direction.
    switchRow->setLayoutDirection(Qt::LeftToRight);
    auto *switchLayout = new QHBoxLayout(switchRow);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->addWidget(label(QString::fromUtf8(Texts::ClientSide::phone.en), Theme::font(12)));
    auto *toggle = new QCheckBox;
    toggle->setObjectName(QStringLiteral("deviceTypeSwitch"));
    // Checked means tablet. The state is set before the handler is connected, so building the
    // panel does not itself trigger a layout change.
    toggle->setChecked(!Theme::isPhone());
    toggle->setCursor(Qt::PointingHandCursor);
    QObject::connect(toggle, &QCheckBox::toggled, toggle, [](bool tablet) {
        // The change runs detached because its result can rebuild the page and delete this switch
        // while the task is still going. The type travels as an argument so that it outlives the
        // temporary lambda.
        const DeviceMobileType type = tablet ? DeviceMobileType::tablet : DeviceMobileType::phone;
        startDetached(
            [](DeviceMobileType chosen) -> QCoro::Task<void> {
                // The device is turned before the new type is stored, since storing it is what
                // makes the page lay itself out again.
                if (chosen == DeviceMobileType::phone) {
                    co_await setDeviceOrientationsToPortrait();
                } else {
                    co_await setDeviceOrientationsToLandscape();
                }
                // Checked after the wait, as the context may have gone in the meantime.
                if (AppNavigationHandler::hasBuildContext()) {
                    service<AppSettingsProvider>().changeDeviceTypeManually(chosen);
                }
            }(type),
            QStringLiteral("changing the display layout"));
    });
    switchLayout->addWidget(toggle);
    switchLayout->addWidget(label(QString::fromUtf8(Texts::ClientSide::tablet.en), Theme::font(12)));
    row->addWidget(switchRow);
    column->addLayout(row);
    column->addWidget(line(false));
    auto *halves = new QHBoxLayout;
    halves->addWidget(new AutoSearchBox, 1);
    halves->addWidget(line(true));
    halves->addWidget(new ManualSearchBox, 1);
    column->addLayout(halves, 1);
    return panel;
}

// Paired, no order: the cashier's logo and the greeting.
QWidget *welcomePanel(const LinkedStation &cashier)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("welcomePanel"));
    auto *column = new QVBoxLayout(panel);
    column->setSpacing(Theme::hi(25));
    AppNetworkImageBox::Options logo;
    logo.width = Theme::w(200);
    logo.height = Theme::w(200);
    // The picture is scaled to cover the whole square instead of fitting inside it: at 200 by 200,
    // a 600 by 300 logo is scaled to 400 by 200.
    logo.fit = Qt::KeepAspectRatioByExpanding;
    logo.errorBuilder = [] {
        auto *empty = new QWidget;
        empty->setObjectName(QStringLiteral("companyLogoMissing"));
        return empty;
    };
    // Anything webLink() refuses, such as a relative path, is passed on as no link at all.
    auto *image = new AppNetworkImageBox(webLink(recordText(cashier, "companyLogo")), logo);
    image->setObjectName(QStringLiteral("companyLogo"));
    image->setFixedSize(Theme::wi(200), Theme::wi(200));
    column->addWidget(image, 0, Qt::AlignHCenter);
    QString greeting = Theme::arabic(Texts::ClientSide::welcome);
    // Without a company name the greeting is the bare welcome; the connecting word is added only
    // together with a name.
    if (const auto company = recordText(cashier, "companyName")) {
        greeting += Theme::arabic(Texts::ClientSide::welcomeIn) + *company;
    }
    // White on the page's dark picture.
    auto *text = label(greeting, Theme::font(40, QFont::Bold), Qt::white);
    text->setObjectName(QStringLiteral("welcomeText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(1);
    return panel;
}

// Builds the main content for either pairing state. Its size is fixed from the window at this
// moment, 850 by 300 for a window of 1000 by 500, so a later change of the window needs a rebuild.
QWidget *mainSection(const std::optional<LinkedStation> &cashier)
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("mainSection"));
    section->setFixedSize(int(DesignUnits::instance().windowSize().width() * 0.85),
        int(DesignUnits::instance().windowSize().height() * 0.6));
    auto *row = new QHBoxLayout(section);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::wi(20));
    // The column with logo and QR code exists only on tablets; a phone gives the whole width to
    // the panel. In the page's right-to-left reading, the first column added stands on the right.
    if (!Theme::isPhone()) {
        auto *column = new QVBoxLayout;
        auto *logoBox = new QWidget;
        // The box keeps its size even when a paired cashier leaves it empty, so the QR code stays
        // at the same height in both states.
        logoBox->setFixedSize(Theme::wi(322.77), Theme::hi(100));
        if (!cashier) {
            auto *logoLayout = new QVBoxLayout(logoBox);
            logoLayout->setContentsMargins(0, 0, 0, 0);
            AppAssetImageBox::Options options;
            options.width = Theme::w(280);
            options.height = Theme::h(100);
            auto *logo = new AppAssetImageBox(AppImages::appLogoNameBlack(), options);
            logo->setObjectName(QStringLiteral("productLogo"));
            logoLayout->addWidget(logo, 0, Qt::AlignCenter);
        }
        column->addWidget(logoBox);
        std::optional<QString> menuLink;
        if (cashier) {
            menuLink = recordText(*cashier, "menuLink");
        }
        // Falls back to the product's address when unpaired, and also when the cashier's record
        // has no usable menu link.
        auto *qr = new QrCodeView(menuLink.value_or(productWebAddress()));
        qr->setObjectName(QStringLiteral("menuQrCode"));
        qr->setMinimumWidth(Theme::wi(322.77));
        column->addWidget(qr, 1);
        row->addLayout(column);
    }
    row->addWidget(cashier ? welcomePanel(*cashier) : connectionPanel(), 1);
    return section;
}
} // namespace

// Builds the frame that lasts as long as the page: the body, its layout and the back button. The
// closing refresh(true) fills it at once, so all three have to exist before that call.
ClientSideFirstScreen::ClientSideFirstScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("clientSideFirstScreen"));
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("clientSideBody"));
    // The body and the scaffold stay transparent so that the background drawn in paintEvent()
    // shows through.
    m_body->setAttribute(Qt::WA_TranslucentBackground);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    AppScaffold::Options options;
    options.topSafeArea = false;
    options.bottomSafeArea = true;
    options.locale = QLocale(QLocale::Arabic);
    options.backgroundColor = Qt::transparent;
    auto *scaffold = new AppScaffold(m_body, options);
    // The display reads right to left whatever language the app is set to. Parts that need the
    // other direction set it themselves.
    scaffold->setLayoutDirection(Qt::RightToLeft);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scaffold);

    // A direct child of the page and in no layout, so that it floats above the content;
    // resizeEvent() places it.
    m_back
        = new QPushButton(Theme::arabic(Texts::ClientSide::backToTavrix) + QStringLiteral("  \u2190"), this);
    m_back->setObjectName(QStringLiteral("backToTavrixButton"));
    Theme::styleButton(m_back);
    connect(m_back, &QPushButton::clicked, this,
        [this] { TaskScope::of(this).start(switchBackToTavrix(), QStringLiteral("leaving display mode")); });

    auto &display = service<ClientSideScreenProvider>();
    connect(&display, &MainApiController::changed, this, [this] { refresh(); });
    auto &settings = service<AppSettingsProvider>();
    connect(&settings, &MainApiController::changed, this, [this] { refresh(); });
    // Forced, because the panels turn design units into fixed pixels while being built. The kind
    // of content may be the same, but its sizes are out of date.
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { refresh(true); });
    refresh(true);
}

ClientSideFirstScreen::~ClientSideFirstScreen() = default;

void ClientSideFirstScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time a hidden page reappears; the orientation and the device
    // updates are set up only for the first.
    if (m_opened) {
        return;
    }
    m_opened = true;
    if (Theme::isPhone()) {
        TaskScope::of(this).start(
            setDeviceOrientationsToPortrait(), QStringLiteral("portrait for the display"));
    } else {
        TaskScope::of(this).start(
            setDeviceOrientationsToLandscape(), QStringLiteral("landscape for the display"));
    }
    syncUpdatesWithConnectedDevicesOnly();
}

// Chooses the content. Orders count only while paired, and a paid order wins over open ones: with
// both present, the payment page is shown. Losing the pairing leads back to the main content in
// any case.
void ClientSideFirstScreen::refresh(bool force)
{
    const auto &display = service<ClientSideScreenProvider>();
    const bool paired = display.myTavrixDevice().has_value();
    Content content = Content::main;
    if (paired && display.paidOrder()) {
        content = Content::afterPayment;
    } else if (paired && display.ordersFromCashier()) {
        content = Content::orders;
    }
    const bool phone = Theme::isPhone();
    // The open panel follows the service on its own; a new panel only when
    // what is shown changes kind (its input state stays otherwise).
    if (!force && m_built && content == m_content && paired == m_paired && phone == m_phone) {
        return;
    }
    // Stored before rebuild(), which takes its decisions from these members and not from
    // arguments.
    m_content = content;
    m_paired = paired;
    m_phone = phone;
    rebuild();
}

void ClientSideFirstScreen::rebuild()
{
    // Until the first build the members hold only their initial values, and this flag keeps
    // refresh() from taking a match with them for an up-to-date page.
    m_built = true;
    if (m_contentWidget) {
        // The old content may be the sender of the signal that led here, so it is deleted later,
        // not on the spot. It is hidden because a widget taken out of its layout would otherwise
        // stay visible until then.
        m_bodyLayout->removeWidget(m_contentWidget);
        m_contentWidget->hide();
        m_contentWidget->deleteLater();
    }
    const auto &display = service<ClientSideScreenProvider>();
    QWidget *made = nullptr;
    Qt::Alignment alignment = Qt::AlignCenter;
    switch (m_content) {
    case Content::afterPayment:
        made = new AfterPaymentTap;
        alignment = Qt::AlignTop | Qt::AlignHCenter;
        break;
    case Content::orders:
        made = new OrdersTap;
        alignment = Qt::AlignTop | Qt::AlignHCenter;
        break;
    case Content::main: made = mainSection(display.myTavrixDevice()); break;
    }
    m_contentWidget = made;
    // The main section has a fixed size and is centred. The other two are added without an
    // alignment, so they fill the body.
    if (m_content == Content::main) {
        m_bodyLayout->addWidget(made, 1, alignment);
    } else {
        m_bodyLayout->addWidget(made, 1);
    }
    // The way back is offered only while unpaired. Its height is fixed before adjustSize(), which
    // then fits the width to the caption.
    m_back->setVisible(!m_paired);
    m_back->setFixedHeight(Theme::hi(50));
    m_back->adjustSize();
    m_back->raise();
    // The button's size may have changed without the page being resized, so it is placed again by
    // hand. This is the call that passes no event, which resizeEvent() has to allow for.
    resizeEvent(nullptr);
}

void ClientSideFirstScreen::resizeEvent(QResizeEvent *event)
{
    if (event) {
        QWidget::resizeEvent(event);
    }
    // Bottom end corner: the left in the page's right-to-left reading.
    const int margin = Theme::wi(20);
    // Widget coordinates are not mirrored by the layout direction, so a small x is the left side.
    // With a page 800 high, a button of 50 and a margin of 20, the button's top lies at 730.
    m_back->move(margin, height() - m_back->height() - margin);
}

void ClientSideFirstScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // White goes first, so it shows wherever the picture is transparent. The picture is then
    // stretched to the page without keeping its proportions, which leaves no uncovered strips.
    painter.fillRect(rect(), Qt::white);
    AppImages::quovaBackground().paint(painter, QRectF(rect()), std::nullopt, Qt::IgnoreAspectRatio);
}
