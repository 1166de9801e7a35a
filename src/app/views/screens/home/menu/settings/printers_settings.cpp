/*
 * Turns the printer lists of two providers into a tree of widgets that is thrown away and built
 * again on each change, so no item is ever updated in place. A change signal reaches
 * scheduleRebuild(), which queues one rebuild(); that reads both providers, makes the items
 * through networkItem() and usbItem(), and lets itemShell() decide whether their details are
 * shown. The open item's key, m_openKey, is what carries over from one tree to the next. The
 * switches write into the shared printer objects first and then call the save functions, while
 * longer work such as tests, scans and deletions is started as tasks in the page's TaskScope.
 */
#include "views/screens/home/menu/settings/printers_settings.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/local_printer.h"
#include "data/models/local_usb_printer.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/settings_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_images.h"
#include "views/constants/app_shadows.h"
#include "views/constants/app_text_style.h"
#include "views/constants/box_shadow.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/settings/printer_settings_logic.h"
#include "views/screens/home/menu/settings/settings_screen_type.h"
#include "views/screens/home/menu/settings/widgets/action_button.h"
#include "views/screens/home/menu/settings/widgets/field_label.h"
#include "views/screens/home/menu/settings/widgets/printer_classification_form.h"
#include "views/screens/home/menu/settings/widgets/read_only_field.h"
#include "views/screens/home/menu/settings/widgets/settings_switch_button.h"
#include "views/screens/home/menu/settings/widgets/test_printer_button.h"
#include "views/widgets/toast/circular_spinner.h"
#include "views/widgets/toast/toast.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Adapts a task with a bool answer to the task without a value that is started here. The inner
// task is taken by value, so it lives in this coroutine's frame until it has finished.
QCoro::Task<void> ignoreResult(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

BuildContext context()
{
    return AppNavigationHandler::getBuildContext();
}

// While the restaurant settings have not been loaded the pointer is null and this answers true, so
// kitchen printers are not shown as switched off merely because the settings are still missing.
bool kitchenReceiptsOn()
{
    const auto settings = context().read<RestaurantProvider>().restaurantSettings();
    return !settings || settings->activate_kitchen_receipt;
}

// The green or red dot of a printer's state.
class StatusDot : public QWidget
{
public:
    // The state is fixed at construction; a changed printer gets a new dot with the next rebuild.
    // The "active" property makes the same state readable from outside, since m_active is private.
    explicit StatusDot(bool active)
        : m_active(active)
    {
        setObjectName(QStringLiteral("printerStatusDot"));
        setProperty("active", active);
        setFixedSize(DesignUnits::ri(12), DesignUnits::ri(12));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // QColor built from a QRgb number ignores the alpha byte, so both colours are opaque.
        painter.setBrush(QColor(m_active ? 0xFF19A03F : 0xFFE84242));
        // The half pixel taken off each side keeps the smoothed edge inside the widget: at 12
        // pixels the circle runs from 0.5 to 11.5 and is 11 wide.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    bool m_active;
};

// A picture drawn from an asset at a fixed square size.
QLabel *picture(const AppImageIcon &icon, double side, std::optional<QColor> tint = std::nullopt)
{
    // The pixmap is requested at exactly the label's pixel size because a QLabel does not scale
    // its pixmap by default. The label has no parent yet; the layout it is added to gives it one.
    auto *label = new QLabel;
    const int pixels = DesignUnits::ri(side);
    label->setFixedSize(pixels, pixels);
    label->setPixmap(icon.pixmap(QSize(pixels, pixels), tint));
    return label;
}

// A row that reports clicks anywhere on it.
class TapRow : public QWidget
{
public:
    explicit TapRow(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        // A plain QWidget subclass paints a style sheet background only with this attribute set.
        setAttribute(Qt::WA_StyledBackground);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap counts on release, for the left button and only with the pointer still inside the
        // row, so dragging off the row before letting go cancels it. The queued call has this row
        // as its context: if the row is deleted first, the tap is dropped.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // The page is rebuilt from here; run after this event.
            QTimer::singleShot(0, this, [callback = m_onTap] { callback(); });
        }
    }

private:
    std::function<void()> m_onTap;
};

// Both lines have stretch 1 and the label has none, so the label keeps its own width in the middle
// and the lines share the rest equally.
QWidget *divider(const TextPair &text)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("printersDivider"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, DesignUnits::hi(8), 0, DesignUnits::hi(8));
    // Each call makes a new frame, because one widget can stand in only one place of a layout.
    auto line = [] {
        auto *frame = new QFrame;
        frame->setFrameShape(QFrame::HLine);
        frame->setStyleSheet(QStringLiteral("color: #D0D0D0;"));
        return frame;
    };
    layout->addWidget(line(), 1);
    auto *label = new QLabel(tx(text));
    label->setObjectName(QStringLiteral("printersDividerLabel"));
    QFont font = AppTextStyle::textStyle14();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    layout->addWidget(label);
    layout->addWidget(line(), 1);
    return row;
}

QFrame *thinLine()
{
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::HLine);
    frame->setStyleSheet(QStringLiteral("color: #EEEEEE;"));
    return frame;
}

// The switches and the classification of one printer's settings.
QWidget *printerCustomFields(const std::shared_ptr<BasePrinter> &printer, bool editableClassification,
    std::function<void(bool)> onActivation, std::function<void()> onSave)
{
    // onSave is shared by the beep switch and the classification form; onActivation is separate
    // because each caller sets the activated field itself. The box has no parent and belongs to
    // the layout the caller puts it in.
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("printerCustomFields"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(12));
    auto *row = new QHBoxLayout;
    row->setSpacing(DesignUnits::wi(14));
    // True only for a kitchen printer while kitchen receipts are turned off for the restaurant.
    // With receipts off, a kitchen printer whose activated field is true gets the caption and a
    // switch built with false, false; a cashier printer keeps its normal switch. The printer's own
    // field is not changed, so its stored choice shows again when receipts are turned back on.
    const bool deactivatedFromDashboard
        = !kitchenReceiptsOn() && printer->classification == PrinterClassification::kitchen;
    if (deactivatedFromDashboard) {
        auto *caption = new QLabel(tx(Texts::Settings::deactivatedFromDashboard));
        caption->setObjectName(QStringLiteral("deactivatedFromDashboard"));
        QFont font = AppTextStyle::textStyle14();
        font.setWeight(QFont::DemiBold);
        caption->setFont(font);
        caption->setStyleSheet(QStringLiteral("color: #E84242;"));
        row->addWidget(caption);
    }
    row->addWidget(new FieldLabel(Texts::Settings::printerActivation));
    auto *activation = new SettingsSwitchButton(!deactivatedFromDashboard,
        deactivatedFromDashboard ? false : printer->activated,
        [onActivation](bool value) { onActivation(value); });
    activation->setObjectName(QStringLiteral("printerActivationSwitch"));
    row->addWidget(activation);
    row->addSpacing(DesignUnits::wi(20));
    row->addWidget(new FieldLabel(Texts::Settings::printerBeep));
    // The beep callback holds the printer weakly and writes only while it still exists. The field
    // is set before onSave() because onSave takes no value and can work only from what the printer
    // object holds.
    std::weak_ptr<BasePrinter> weak = printer;
    auto *beep = new SettingsSwitchButton(true, printer->beepBeforePrint, [weak, onSave](bool value) {
        if (auto held = weak.lock()) {
            held->beepBeforePrint = value;
            onSave();
        }
    });
    beep->setObjectName(QStringLiteral("printerBeepSwitch"));
    row->addWidget(beep);
    row->addStretch(1);
    column->addLayout(row);
    // The form receives the same printer object and save callback as the switches, so its edits
    // take the same route into storage. Network printers pass false for the editable flag, USB
    // printers pass true.
    column->addWidget(new PrinterClassificationForm(editableClassification, printer, onSave));
    return box;
}
} // namespace

PrintersSettings::PrintersSettings(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("printersSettings"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    auto ctx = context();
    // All three sources lead to scheduleRebuild() rather than rebuild(), so a burst of signals
    // costs one redraw and no widget is replaced while a provider is still notifying. With this
    // page as the receiver, Qt ends the connections when the page is destroyed.
    connect(&ctx.read<RestaurantPrintingProvider>(), &RestaurantPrintingProvider::changed, this,
        &PrintersSettings::scheduleRebuild);
    connect(&ctx.read<USBPrintersProvider>(), &USBPrintersProvider::changed, this,
        &PrintersSettings::scheduleRebuild);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &PrintersSettings::scheduleRebuild);
    // The first build is direct, so the page already has its content when the constructor returns.
    rebuild();
}

PrintersSettings::~PrintersSettings() = default;

// Folds several requests into one: three signals in the same pass of the event loop set the flag
// once and queue a single rebuild. The timer has this page as its context and does not fire after
// the page is gone.
void PrintersSettings::scheduleRebuild()
{
    if (m_rebuildPending) {
        return;
    }
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before rebuild(), so a request made while rebuilding queues another pass instead
        // of being lost.
        m_rebuildPending = false;
        rebuild();
    });
}

// With "net:0" open, a tap on "net:2" gives "net:2", and a second tap on it gives no open item.
// The rebuild can run directly because TapRow has already waited for its mouse event to end.
void PrintersSettings::toggle(const QString &key)
{
    // Opening one item closes every other.
    m_openKey = m_openKey == key ? std::nullopt : std::optional<QString>(key);
    rebuild();
}

// Built anew with each rebuild, so whether the scan button or the spinner appears depends on the
// provider's scanning state at that moment. There is no separate code that swaps one for the
// other.
QWidget *PrintersSettings::header()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignUnits::wi(14));
    layout->addWidget(picture(AppIcons::settings(), 30, AppColors::brand()));
    auto *title = new QLabel(tx(Texts::Settings::printersSettings));
    title->setObjectName(QStringLiteral("printersSettingsTitle"));
    QFont titleFont = AppTextStyle::textStyle24();
    titleFont.setBold(true);
    title->setFont(titleFont);
    // An explicit minimum replaces the label's own text width, so a long translated title is cut
    // before the fixed-size buttons are squeezed. Zero would not work, as Qt reads it as no
    // minimum set.
    title->setMinimumWidth(1);
    layout->addWidget(title, 1);

    auto button = [](const TextPair &text, const QString &name, const AppImageIcon *icon) {
        auto *b = new QPushButton(tx(text));
        b->setObjectName(name);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(DesignUnits::wi(180), DesignUnits::hi(48));
        QFont font = AppTextStyle::textStyle15();
        font.setWeight(QFont::DemiBold);
        b->setFont(font);
        if (icon) {
            const int side = DesignUnits::ri(18);
            // The picture is drawn at twice the shown size and scaled down by the icon size, which
            // keeps it sharp on dense screens: a side of 18 gives a 36 by 36 pixmap.
            b->setIcon(QIcon(icon->pixmap(QSize(side, side) * 2, AppColors::brand())));
            b->setIconSize(QSize(side, side));
        }
        b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: none;"
                                        " border-radius: %2px; }")
                             .arg(AppColors::brand().name())
                             .arg(DesignUnits::ri(10)));
        b->setGraphicsEffect(AppShadows::normalShadow01().createEffect(b));
        return b;
    };
    // While a scan runs the spinner takes the button's place, so a second scan cannot be started
    // from this page. Its holder has the same 180 by 48 design size as the button, which keeps the
    // add button where it was.
    if (context().read<RestaurantPrintingProvider>().isScanning()) {
        auto *spinner = new CircularSpinner(AppColors::brand());
        spinner->setObjectName(QStringLiteral("printersScanProgress"));
        spinner->setFixedSize(DesignUnits::ri(36), DesignUnits::ri(36));
        auto *holder = new QWidget;
        holder->setFixedSize(DesignUnits::wi(180), DesignUnits::hi(48));
        auto *centre = new QHBoxLayout(holder);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(spinner, 0, Qt::AlignCenter);
        layout->addWidget(holder);
    } else {
        auto *scan
            = button(Texts::Settings::scanForPrinters, QStringLiteral("scanForPrintersButton"), nullptr);
        connect(scan, &QPushButton::clicked, this,
            [this] { TaskScope::of(this).start(scanForNetworkPrinters(), QStringLiteral("printer scan")); });
        layout->addWidget(scan);
    }
    auto *add = button(Texts::Settings::addPrinter, QStringLiteral("addPrinterButton"), &AppIcons::plus());
    // Called without a printer, the function opens the add dialog; the edit button of an item
    // passes one.
    connect(add, &QPushButton::clicked, this, [] { openNewPrinterDialog(); });
    layout->addWidget(add);
    return row;
}

// Takes over both widgets: headerRow goes into the item in either case, details only when this key
// is the open one. Callers build the details for closed items too and leave the choice to this
// method.
QWidget *PrintersSettings::itemShell(
    const QString &key, const QString &objectName, QWidget *headerRow, QWidget *details)
{
    auto *item = new QWidget;
    item->setObjectName(objectName);
    const bool open = m_openKey == key;
    item->setProperty("open", open);
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headerRow);
    if (open) {
        details->setContentsMargins(DesignUnits::wi(20), 0, DesignUnits::wi(20), DesignUnits::hi(16));
        column->addWidget(details);
    } else {
        // The details have no parent at this point, so nothing else would free them. They have
        // never been shown and have no events under way, which makes a direct delete possible.
        delete details;
    }
    return item;
}

QWidget *PrintersSettings::networkItem(
    int position, const std::shared_ptr<LocalPrinter> &printer, bool fromServer)
{
    // The position counts through the server's printers and then the station's own, as rebuild()
    // hands them out. The key must be formed exactly as rebuild() forms it for its list of keys,
    // or an open item would be closed again at the next rebuild.
    const QString key = QStringLiteral("net:%1").arg(position);
    auto *row = new TapRow([this, key] { toggle(key); });
    row->setObjectName(QStringLiteral("printerItemHeader"));
    row->setFixedHeight(DesignUnits::hi(74));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(DesignUnits::wi(16), 0, DesignUnits::wi(16), 0);
    layout->setSpacing(DesignUnits::wi(12));
    layout->addWidget(new StatusDot(printer->activated));
    layout->addWidget(picture(AppImages::printer1Selected(), 40));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignUnits::hi(2));
    // A missing name, like a missing address below, is shown as a space so the row keeps both
    // title lines. A name that is present but empty is shown as it is.
    auto *name = new QLabel(printer->name.value_or(QStringLiteral(" ")));
    name->setObjectName(QStringLiteral("printerItemName"));
    QFont nameFont = AppTextStyle::textStyle16();
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    auto *ip = new QLabel(printer->ip.value_or(QStringLiteral(" ")));
    ip->setObjectName(QStringLiteral("printerItemIp"));
    ip->setFont(AppTextStyle::textStyle13());
    ip->setStyleSheet(QStringLiteral("color: #757575;"));
    titles->addWidget(name);
    titles->addWidget(ip);
    layout->addLayout(titles);
    if (fromServer) {
        auto *badge = new QLabel(tx(Texts::Settings::fromServer));
        badge->setObjectName(QStringLiteral("fromServerBadge"));
        badge->setFont(AppTextStyle::textStyle12());
        badge->setStyleSheet(
            QStringLiteral("background: #19A03F; color: white; border-radius: %1px; padding: %2px %3px;")
                .arg(DesignUnits::ri(6))
                .arg(DesignUnits::hi(3))
                .arg(DesignUnits::wi(8)));
        layout->addWidget(badge);
    }
    layout->addStretch(1);
    // The callback shares ownership of the printer, and testPrinterLogic() takes its own share by
    // value. The test can therefore go on with a valid printer after a rebuild has replaced this
    // row.
    layout->addWidget(new TestPrinterButton([this, printer] {
        TaskScope::of(this).start(testPrinterLogic(printer), QStringLiteral("printer test"));
    }));
    const bool open = m_openKey == key;
    auto *arrow = new QLabel(open ? QStringLiteral("▲") : QStringLiteral("▼"));
    arrow->setObjectName(QStringLiteral("printerItemArrow"));
    layout->addWidget(arrow);

    auto *details = new QWidget;
    details->setObjectName(QStringLiteral("localPrinterDetails"));
    auto *column = new QVBoxLayout(details);
    column->setSpacing(DesignUnits::hi(12));
    auto *fields = new QHBoxLayout;
    fields->setSpacing(DesignUnits::wi(16));
    fields->addWidget(new ReadOnlyField(Texts::Settings::ipNumber, printer->ip), 1);
    fields->addWidget(new ReadOnlyField(Texts::Settings::port, printer->port), 1);
    column->addLayout(fields);
    // The classification of a network printer is shown but cannot be edited here, hence the false.
    column->addWidget(printerCustomFields(
        printer, false,
        [printer](bool value) {
            // Set before the save call, which receives only the printer and reads the new state
            // from it.
            printer->activated = value;
            saveChangesOnPrinter(printer);
        },
        [printer] { saveChangesOnPrinter(printer); }));
    // Only the station's own printers can be deleted or edited here. Those from the server still
    // have their switches and the test button.
    if (!fromServer) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(DesignUnits::wi(12));
        // The answer of the deletion is dropped because nothing here depends on it: the item goes
        // away when the provider signals a change and the list is built again.
        buttons->addWidget(ActionButton::deleteButton([this, printer] {
            TaskScope::of(this).start(
                ignoreResult(deletePrinterLogic(printer)), QStringLiteral("printer delete"));
        }));
        buttons->addWidget(ActionButton::editButton([printer] { openNewPrinterDialog(printer); }));
        buttons->addStretch(1);
        column->addLayout(buttons);
    }
    return itemShell(key, QStringLiteral("networkPrinterItem_%1").arg(position), row, details);
}

QWidget *PrintersSettings::usbItem(const UsbPrinterDevice &device)
{
    auto &usb = context().read<USBPrintersProvider>();
    const QString uniqueId = device.uniqueId();
    // Made from the device's id and not its place in the list, so an open item stays with its
    // device when others are plugged in or removed.
    const QString key = QStringLiteral("usb:") + uniqueId;
    auto *row = new TapRow([this, key] { toggle(key); });
    row->setObjectName(QStringLiteral("printerItemHeader"));
    row->setFixedHeight(DesignUnits::hi(74));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(DesignUnits::wi(16), 0, DesignUnits::wi(16), 0);
    layout->setSpacing(DesignUnits::wi(12));
    // The state is asked of the provider by device, because a connected device may have no saved
    // settings to read it from.
    layout->addWidget(new StatusDot(usb.isPrinterActivated(device)));
    auto *symbol = new QLabel(QStringLiteral("USB"));
    QFont symbolFont = AppTextStyle::textStyle14();
    symbolFont.setBold(true);
    symbol->setFont(symbolFont);
    symbol->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::brand().name()));
    layout->addWidget(symbol);
    auto *title = new QLabel(uniqueId);
    title->setObjectName(QStringLiteral("printerItemName"));
    QFont titleFont = AppTextStyle::textStyle16();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addStretch(1);
    // The device is copied into the callback; the reference passed in belongs to a list local to
    // rebuild(), which no longer exists when the button is pressed.
    layout->addWidget(new TestPrinterButton([this, device] {
        TaskScope::of(this).start(testUsbPrinterLogic(device), QStringLiteral("USB printer test"));
    }));
    const bool open = m_openKey == key;
    auto *arrow = new QLabel(open ? QStringLiteral("▲") : QStringLiteral("▼"));
    arrow->setObjectName(QStringLiteral("printerItemArrow"));
    layout->addWidget(arrow);

    auto *details = new QWidget;
    details->setObjectName(QStringLiteral("usbPrinterDetails"));
    auto *column = new QVBoxLayout(details);
    column->setSpacing(DesignUnits::hi(12));
    // Null for a connected device without saved settings. Such a device gets only the activation
    // button; with settings present, the switches and the classification form appear instead. The
    // device's names and ids are shown in both cases.
    const auto saved = usb.getPrinter(device);
    if (!saved) {
        auto *activate = new QPushButton(tx(Texts::Settings::activatePrinter));
        activate->setObjectName(QStringLiteral("activateUsbPrinterButton"));
        activate->setCursor(Qt::PointingHandCursor);
        activate->setFixedSize(DesignUnits::wi(300), DesignUnits::hi(44));
        activate->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }")
                .arg(AppColors::brand().name())
                .arg(DesignUnits::ri(8)));
        // The provider is looked up again at the time of the click, and the device is held as a
        // copy, so the callback depends on nothing local to this method.
        connect(activate, &QPushButton::clicked, this, [device] {
            AppNavigationHandler::getBuildContext().read<USBPrintersProvider>().changePrinterActivationStatus(
                device);
            toast::showSuccessAlert(tx(Texts::Settings::printerSaved), toast::centrePosition);
        });
        column->addWidget(activate);
    } else {
        column->addWidget(printerCustomFields(
            saved, true,
            [saved](bool value) {
                // saveChangesOnUsbPrinters() is given no printer, so the value has to be in the
                // shared object before the call.
                saved->activated = value;
                saveChangesOnUsbPrinters();
            },
            [] { saveChangesOnUsbPrinters(); }));
    }
    // The system's own names, always read left to right.
    auto *deviceFields = new QWidget;
    deviceFields->setLayoutDirection(Qt::LeftToRight);
    auto *fields = new QHBoxLayout(deviceFields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(DesignUnits::wi(16));
    fields->addWidget(new ReadOnlyField(Texts::Settings::printerName, device.name), 1);
    fields->addWidget(new ReadOnlyField(Texts::Settings::vendorId, device.vendorId), 1);
    fields->addWidget(new ReadOnlyField(Texts::Settings::productId, device.productId), 1);
    column->addWidget(deviceFields);
    return itemShell(key, QStringLiteral("usbPrinterItem_%1").arg(uniqueId), row, details);
}

// Replaces the whole page from the providers' current state. The order matters at two points: the
// lists are read before the items, since the dividers depend on which kinds exist, and the open
// key is checked after the items have supplied their keys.
void PrintersSettings::rebuild()
{
    // Deletion waits for the event loop because the old page may still have events pending. Hiding
    // it first takes it out of the layout at once, so old and new pages are not shown side by
    // side.
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    auto ctx = context();
    auto &printing = ctx.read<RestaurantPrintingProvider>();
    auto &usb = ctx.read<USBPrintersProvider>();

    // The list is a filtered copy, but its entries are the provider's own printer objects, so a
    // switch changes the shared printer and not a duplicate.
    QList<std::shared_ptr<LocalPrinter>> own;
    for (const auto &printer : printing.printers()) {
        // The kitchen display lists no kitchen printers of its own.
        if (currentScreenType == SettingsScreenType::forKDS
            && printer->classification != PrinterClassification::cashier) {
            continue;
        }
        own.append(printer);
    }
    const auto server = printing.serverPrinters();
    const auto devices = usb.connectedPrinters();

    m_page = new QWidget;
    auto *column = new QVBoxLayout(m_page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(20));
    column->addWidget(header());

    auto *panel = new QScrollArea;
    panel->setObjectName(QStringLiteral("printersPanel"));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setWidgetResizable(true);
    // The rules name the two widgets by their object names, which keeps the white background and
    // rounded corners from spreading to the widgets inside.
    panel->setStyleSheet(
        QStringLiteral("#printersPanel, #printersList { background: white; border-radius: %1px; }")
            .arg(DesignUnits::ri(12)));
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("printersList"));
    auto *items = new QVBoxLayout(list);
    items->setContentsMargins(0, DesignUnits::hi(6), 0, DesignUnits::hi(6));
    items->setSpacing(0);

    // Taken after the filter, so a kitchen display whose own printers were all skipped, with none
    // from the server, counts as having no network printers. The headings appear only when both
    // kinds are present.
    const bool anyNetwork = !own.isEmpty() || !server.isEmpty();
    const bool anyUsb = !devices.isEmpty();
    // Keys name positions; an open item that is gone closes.
    QStringList keys;
    if (anyNetwork) {
        if (anyUsb) {
            items->addWidget(divider(Texts::Settings::networkPrinters));
        }
        int position = 0;
        bool first = true;
        // The position runs on across both calls of this helper: two server printers and one own
        // printer give "net:0", "net:1" and "net:2". The key is recorded before position++ moves
        // on, so it equals the one networkItem() builds.
        auto addNetwork = [&](const std::shared_ptr<LocalPrinter> &printer, bool fromServer) {
            if (!first) {
                items->addWidget(thinLine());
            }
            first = false;
            keys.append(QStringLiteral("net:%1").arg(position));
            items->addWidget(networkItem(position++, printer, fromServer));
        };
        for (const auto &printer : server) {
            addNetwork(printer, true);
        }
        for (const auto &printer : own) {
            addNetwork(printer, false);
        }
    }
    if (anyUsb) {
        if (anyNetwork) {
            items->addWidget(divider(Texts::Settings::usbPrinters));
        }
        // Starts again for the USB group, so its first item follows the divider without a thin
        // line between them.
        bool first = true;
        for (const auto &device : devices) {
            if (!first) {
                items->addWidget(thinLine());
            }
            first = false;
            // Must match the key built in usbItem(), or an open USB item would be closed at the
            // end of this rebuild.
            keys.append(QStringLiteral("usb:") + device.uniqueId());
            items->addWidget(usbItem(device));
        }
    }
    // No item built above matched a key that is missing from the list, so all of them are already
    // closed and clearing the key needs no further redraw.
    if (m_openKey && !keys.contains(*m_openKey)) {
        m_openKey.reset();
    }
    // Takes the spare height, so a short list stays at the top of the panel.
    items->addStretch(1);
    panel->setWidget(list);
    column->addWidget(panel, 1);
    m_root->addWidget(m_page);
}

void PrintersSettings::changeEvent(QEvent *event)
{
    // The texts are looked up while the widgets are built, so a new language shows only after a
    // rebuild.
    if (event->type() == QEvent::LanguageChange) {
        scheduleRebuild();
    }
    QWidget::changeEvent(event);
}
