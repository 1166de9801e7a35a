/*
 * Takes a payment from the choice of a method to its recording. A tile replaces the selection, and
 * a redraw then brings the tiles, the amount box and the pay area in line with it. The amount
 * boxes write into PaymentMethod objects shared with the dialog, and canSend() judges those same
 * objects. Ordinary payments go through onPay() to the opener's callback; terminal payments charge
 * the card first and call the callback only after approval. Both creators fill the fields before
 * startState(), which opens the keypad input and connects the providers. Payments are coroutines
 * that may outlive the dialog, so they hold guarded pointers and their own copies.
 */
#include "views/screens/home/payment_dialog/payment_dialog.h"
#include "views/screens/home/payment_dialog/payment_method_icon.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/restaurant_order.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/later_payment_texts.h"
#include "l10n/texts/near_pay_texts.h"
#include "l10n/texts/payment_texts.h"
#include "logic/clock_timer.h"
#include "logic/money_format.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/home/menu/home_menu.h"
#include "views/screens/home/payment_dialog/cash_payment_box.h"
#include "views/screens/home/payment_dialog/delivery_payment_box.h"
#include "views/screens/home/payment_dialog/later_payment_box.h"
#include "views/screens/home/payment_dialog/method_box.h"
#include "views/screens/home/payment_dialog/mix_payment_methods_box.h"
#include "views/screens/home/payment_dialog/near_pay_buttons.h"
#include "views/screens/home/payment_dialog/pay_button.h"
#include "views/screens/home/payment_dialog/payment_dialog_logic.h"
#include "views/screens/home/payment_dialog/payment_keypad_input.h"
#include "views/screens/home/payment_dialog/split_receipt/split_receipt_screen.h"
#include "views/screens/home/payment_dialog/total_amount_label.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/numbers_form/numbers_form.h"
#include "views/widgets/toast/app_feedback_handler.h"
#include "views/widgets/toast/toast.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using PaymentDialogParts::MethodBox;
using PaymentDialogParts::NearPayButtons;
using PaymentDialogParts::PayButton;

namespace {
constexpr double dialogWidth = 907;
constexpr double dialogHeight = 750;
constexpr double leftColumnWidth = 344;
constexpr double rightColumnWidth = 451;
constexpr double amountAreaHeight = 250;
const QColor leftColumnGrey = QColor::fromRgba(0xFFF5F5F5);
const QColor payGrey = QColor::fromRgba(0xFF878787);

// Amounts compared as whole halalas: the keypad types at most two decimals,
// so an amount due with more decimals must still be reachable.
qint64 halalas(double riyals)
{
    // Rounded rather than cut off: 19.99 * 100.0 is slightly below 1999 in binary floating point
    // and a plain cast would give 1998.
    return std::llround(moneyRoundedToTowDecimals(riyals) * 100.0);
}

bool isCash(const PaymentMethod &method)
{
    // The type is optional; a method without one compares unequal to 1 and therefore counts as not
    // cash.
    return method.type == 1;
}

// The first method of the list that the rule accepts; none without one.
template<typename Rule>
std::shared_ptr<PaymentMethod> firstMethod(const QList<std::shared_ptr<PaymentMethod>> &methods, Rule rule)
{
    // Null entries are skipped before the rule sees them, so a rule may take its argument by
    // reference.
    const auto found = std::find_if(methods.cbegin(), methods.cend(),
        [&rule](const std::shared_ptr<PaymentMethod> &method) { return method && rule(*method); });
    // The result shares the object in the list; writing through it changes the selection itself,
    // not a copy.
    return found == methods.cend() ? nullptr : *found;
}

std::shared_ptr<PaymentMethod> firstCash(const QList<std::shared_ptr<PaymentMethod>> &methods)
{
    return firstMethod(methods, isCash);
}

std::shared_ptr<PaymentMethod> firstNotCash(const QList<std::shared_ptr<PaymentMethod>> &methods)
{
    return firstMethod(methods, [](const PaymentMethod &method) { return !isCash(method); });
}

std::shared_ptr<PaymentMethod> firstOfType(const QList<std::shared_ptr<PaymentMethod>> &methods, int type)
{
    return firstMethod(methods, [type](const PaymentMethod &method) { return method.type == type; });
}

std::shared_ptr<PaymentMethod> clearedCopy(const PaymentMethod &method)
{
    // A new object for each selection: amounts typed into it reach neither the list of available
    // methods nor an earlier selection that a running payment still holds.
    auto copy = std::make_shared<PaymentMethod>(method);
    copy->clearInputData();
    return copy;
}

QString methodLabel(const PaymentMethod &method)
{
    const bool arabic = !AppLocalizations::of().isEnglish();
    return (arabic ? method.ar_name : method.en_name).value_or(QString());
}

std::optional<AppImageIcon> methodIcon(const PaymentMethod &method)
{
    const AppImageIcon *icon = paymentMethodIcon(method);
    return icon ? std::optional<AppImageIcon>(*icon) : std::nullopt;
}

// A section header: the title between two thin lines.
QWidget *sectionHeader(const QString &title, QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, DesignUnits::hi(10), 0, DesignUnits::hi(6));
    row->setSpacing(DesignUnits::wi(8));
    const auto line = [header] {
        auto *divider = new QFrame(header);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: #D6D6D6;"));
        return divider;
    };
    row->addWidget(line(), 1);
    auto *label = new QLabel(title, header);
    QFont font = AppTextStyle::textStyle15();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #6B6B6B;"));
    row->addWidget(label);
    row->addWidget(line(), 1);
    return header;
}

// The caller's pointer is passed by reference and is changed here, so amountBox_ and payContent_
// name the new content as soon as this returns. A null next leaves the area empty.
void replaceContent(QWidget *area, QWidget *&current, QWidget *next)
{
    if (current) {
        // Later: the old content may be the very button whose tap led here.
        // Out of the window at once, so that nothing finds it any more.
        current->hide();
        current->setParent(nullptr);
        current->deleteLater();
    }
    current = next;
    if (next) {
        area->layout()->addWidget(next);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        next->show();
    }
}

// The store function runs only after the dialog has been found alive, which is why the caller's
// lambda may use its pointer without a check of its own.
QCoro::Task<> fetchCashInDrawerFor(QPointer<PaymentDialog> dialog, std::function<void(double)> store)
{
    auto &shift = AppNavigationHandler::getBuildContext().read<ShiftProvider>();
    const double cash = co_await shift.currentCashAmountInRegister();
    // The answer is dropped when the dialog has gone.
    if (dialog) {
        store(cash);
    }
}

} // namespace

PaymentDialog::PaymentDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paymentDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, AppColors::white());
    setPalette(colours);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    leftColumn_ = new QWidget(this);
    leftColumn_->setObjectName(QStringLiteral("paymentMethodsColumn"));
    leftColumn_->setAutoFillBackground(true);
    QPalette grey = leftColumn_->palette();
    grey.setColor(QPalette::Window, leftColumnGrey);
    leftColumn_->setPalette(grey);
    auto *leftLayout = new QVBoxLayout(leftColumn_);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    sectionsScroll_ = new QScrollArea(leftColumn_);
    sectionsScroll_->setFrameShape(QFrame::NoFrame);
    sectionsScroll_->setWidgetResizable(true);
    sectionsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sectionsScroll_->viewport()->setAutoFillBackground(false);
    leftLayout->addWidget(sectionsScroll_);
    row->addWidget(leftColumn_);

    row->addStretch(1);
    rightColumn_ = new QWidget(this);
    auto *right = new QVBoxLayout(rightColumn_);
    right->setContentsMargins(0, 0, 0, 0);
    titleLabel_ = new QLabel(rightColumn_);
    titleLabel_->setObjectName(QStringLiteral("paymentDialogTitle"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    QFont titleFont = AppTextStyle::textStyle22();
    titleFont.setBold(true);
    titleLabel_->setFont(titleFont);
    right->addWidget(titleLabel_);

    amountArea_ = new QWidget(rightColumn_);
    amountArea_->setObjectName(QStringLiteral("paymentAmountArea"));
    auto *amountLayout = new QVBoxLayout(amountArea_);
    amountLayout->setContentsMargins(0, 0, 0, 0);
    right->addWidget(amountArea_);

    // The keys do not know which amount box is shown. They feed the shared keypad input, to which
    // a box such as MixPaymentMethodsBox listens, so boxes can be exchanged without touching the
    // keypad. "D" stands for the delete key.
    NumbersForm::Options keys;
    keys.edgeType = NumbersFormButtonsEdgeType::roundedExceptTop;
    keys.onDigit = [](int digit) { paymentKeypadInput().add(QString::number(digit)); };
    keys.onDot = [] { paymentKeypadInput().add(QStringLiteral(".")); };
    keys.onDelete = [] { paymentKeypadInput().add(QStringLiteral("D")); };
    // Enter looks up the current action at the moment of the press, because the pay area changes
    // with the selection.
    keys.onEnter = [this] { onEnter(); };
    keypad_ = new NumbersForm(keys, rightColumn_);
    right->addWidget(keypad_, 0, Qt::AlignHCenter);

    payArea_ = new QWidget(rightColumn_);
    payArea_->setObjectName(QStringLiteral("paymentPayArea"));
    auto *payLayout = new QVBoxLayout(payArea_);
    payLayout->setContentsMargins(0, 0, 0, 0);
    right->addWidget(payArea_);
    right->addStretch(1);
    row->addWidget(rightColumn_);
    row->addStretch(1);

    closeButton_ = new ClosePageButton([this] { onCloseButton(); }, this);
    closeButton_->setObjectName(QStringLiteral("paymentDialogClose"));

    // Runs after the columns, the title, the amount area and the close button exist, since it uses
    // them without null checks.
    applySizes();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] {
        // The amount box stays: what was typed must survive a resize. The
        // tiles are made again at their new size.
        applySizes();
        // An empty signature cannot equal a built one, which holds at least a section title with
        // its "#" prefix. The following redraw therefore makes new tiles instead of restyling the
        // old ones.
        sectionsSignature_.clear();
        redraw();
    });
}

PaymentDialog::~PaymentDialog()
{
    // The counterpart of open() in startState(): the shared input is closed together with the
    // dialog that opened it.
    paymentKeypadInput().close();
}

PaymentDialog *PaymentDialog::forOrder(
    const std::shared_ptr<RestaurantOrderController> &orderController, double amount, QWidget *parent)
{
    auto *dialog = new PaymentDialog(parent);
    dialog->title_ = Texts::Payment::orderPayment;
    dialog->amount_ = amount;
    dialog->orderController_ = orderController;
    // Without an order the operation id keeps its initial value, and the callbacks below pass the
    // null order on.
    if (orderController) {
        dialog->operationUuid_ = orderController->globalUuid();
    }
    const std::shared_ptr<RestaurantOrderController> order = orderController;
    // The callbacks hold the order by shared pointer and do not capture the dialog, so a payment
    // that finishes after the dialog has gone can still be recorded.
    dialog->onMultipleMethods_
        = [order](QList<PaymentMethod> methods) { return onCompletePayment(std::move(methods), order); };
    // A single method is recorded as a list of one, so both kinds of payment end in the same
    // onCompletePayment().
    dialog->onSinglePayMethod_ = [order](PaymentMethod method) {
        return onCompletePayment(QList<PaymentMethod> {std::move(method)}, order);
    };
    // For an order, an approved terminal payment is recorded exactly like an ordinary single
    // method.
    dialog->onNearPayPaid_ = dialog->onSinglePayMethod_;
    dialog->isMoneyOut_ = false;
    // Comes last, because it reads the title, the direction of the money and the order set above
    // and draws the dialog from them.
    dialog->startState();
    return dialog;
}

PaymentDialog *PaymentDialog::forCustomUsage(TextPair title, double amount, QString operationUuid,
    OnMultipleMethods onMultipleMethods, OnSinglePayMethod onSinglePayMethod, OnSinglePayMethod onNearPayPaid,
    bool isMoneyOut, QWidget *parent)
{
    // No order is set here. isTakeoutOrder() is then false, so "Later" and "Delivery" are not
    // offered, and what happens to the chosen methods is left to the opener's three callbacks.
    auto *dialog = new PaymentDialog(parent);
    dialog->title_ = title;
    dialog->amount_ = amount;
    dialog->operationUuid_ = std::move(operationUuid);
    dialog->onMultipleMethods_ = std::move(onMultipleMethods);
    dialog->onSinglePayMethod_ = std::move(onSinglePayMethod);
    dialog->onNearPayPaid_ = std::move(onNearPayPaid);
    dialog->isMoneyOut_ = isMoneyOut;
    dialog->startState();
    return dialog;
}

QCoro::Task<bool> PaymentDialog::onCompletePayment(
    QList<PaymentMethod> methods, std::shared_ptr<RestaurantOrderController> orderController)
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    QCoro::Task<std::optional<QString>> payment
        = operations.completePayment(std::move(methods), orderController);
    // The wait screen takes over the running payment and gives back its outcome. An empty answer
    // counts as a failure, just like an explicit false.
    const std::optional<bool> shown = co_await AppNavigationHandler::pushWaitScreen(std::move(payment));
    const bool succeeded = shown.value_or(false);
    if (succeeded) {
        // The menu goes back only after a success, and before the awaiting dialog learns the
        // result and closes itself.
        HomeMenu::onBack();
    }
    co_return succeeded;
}

void PaymentDialog::startState()
{
    paymentKeypadInput().open();
    useNearPayPaymentForCardInMultipleMethods_ = true;
    titleLabel_->setText(tx(title_));
    // The drawer's cash matters only when money is paid out. It is fetched in the background, and
    // cashInDrawer_ gets its value when the answer arrives; the comparison in onPay() is made only
    // with a value.
    if (isMoneyOut_) {
        QPointer<PaymentDialog> self(this);
        TaskScope::of(this).start(
            fetchCashInDrawerFor(self, [self](double cash) { self->cashInDrawer_ = cash; }),
            QStringLiteral("cash in drawer"));
    }
    // Without a build context there are no providers to read or watch; the dialog is then drawn
    // from the fields set by its creator.
    if (AppNavigationHandler::hasBuildContext()) {
        const BuildContext context = AppNavigationHandler::getBuildContext();
        // The order matters: the tiles are drawn from the lists that computeDependencies() fills,
        // so a redraw before it would show the previous data.
        const auto recompute = [this] {
            computeDependencies();
            redraw();
        };
        // The dialog is the receiver of these connections, so Qt cuts them when it is destroyed
        // and the captured pointer is not used afterwards.
        connect(&context.read<RestaurantProvider>(), &MainApiController::changed, this, recompute);
        connect(&context.read<RestaurantOperationProvider>(), &MainApiController::changed, this, recompute);
        connect(&context.read<LocalSynchronizationProvider>(), &MainApiController::changed, this, recompute);
        connect(&context.read<ClientSideScreenProvider>(), &MainApiController::changed, this, recompute);
        // Pairing and unpairing the customer display changes what it offers.
        connect(&context.read<CashierSideForClientScreenProvider>(), &MainApiController::changed, this,
            recompute);
    }
    computeDependencies();
    redraw();
}

void PaymentDialog::computeDependencies()
{
    if (!AppNavigationHandler::hasBuildContext()) {
        return;
    }
    const BuildContext context = AppNavigationHandler::getBuildContext();
    // Copies: the dialog's amounts live on its own objects.
    QList<PaymentMethod> available;
    for (const auto &method : context.read<RestaurantProvider>().paymentMethods()) {
        if (!method) {
            continue;
        }
        // The type-4 method is kept apart from the ordinary ones. It gets a section of its own,
        // depends on settings and devices, and also serves as the template for a terminal charge.
        if (method->type == 4) {
            nearPayMethod_ = *method;
            nearPayMethod_->clearInputData();
        } else {
            PaymentMethod copy = *method;
            copy.clearInputData();
            available.append(copy);
        }
    }
    // The lists are replaced as a whole. A current selection is not affected, because it works on
    // its own cleared copy.
    availableMethods_ = available;

    QList<TavrixDevice> terminals;
    for (const TavrixDevice &device : context.read<LocalSynchronizationProvider>().devices()) {
        if (device.isPaymentTerminalDevice) {
            terminals.append(device);
        }
    }
    paymentTerminals_ = terminals;
    checkSettledByCustomerDisplay();
}

void PaymentDialog::checkSettledByCustomerDisplay()
{
    // The pending flag lets several notifications in a row lead to a single delayed check.
    if (!orderController_ || settledCheckPending_) {
        return;
    }
    const QString uuid = orderController_->globalUuid();
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    if (!operations.settledCardReferences().contains(uuid)) {
        return;
    }
    settledCheckPending_ = true;
    // Once the current work is done: the notification may come from inside
    // the payment that settled the order.
    QTimer::singleShot(0, this, [this, uuid] {
        // Released before the second look, so that a later notification can schedule a check again
        // if this one ends without closing.
        settledCheckPending_ = false;
        auto &provider = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
        // Asked again, because the reference may have been cleared between the notification and
        // this turn of the event loop.
        if (!provider.settledCardReferences().contains(uuid)) {
            return;
        }
        provider.clearSettledCardReferences();
        closeDialog();
    });
}

bool PaymentDialog::isTakeoutOrder() const
{
    // No order, or an order without the flag, counts as not takeaway.
    return orderController_ && orderController_->restaurantOrder().is_take_out.value_or(false);
}

bool PaymentDialog::isDeliveryOrder() const
{
    return orderController_ && orderController_->restaurantOrder().is_delivery_order.value_or(false);
}

bool PaymentDialog::isNearPayActivatedFromSettings() const
{
    // The terminal service takes money in only, so it is switched off for a payout. Callers may
    // rely on nearPayMethod_ having a value when this returns true.
    if (!nearPayMethod_ || isMoneyOut_ || !AppNavigationHandler::hasBuildContext()) {
        return false;
    }
    const auto &settings
        = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().restaurantSettings();
    // Settings that are not there count as allowing the service.
    return !settings || settings->near_pay_overall_status;
}

bool PaymentDialog::_isClientDeviceHasNearPay() const
{
    return AppNavigationHandler::hasBuildContext()
        && AppNavigationHandler::getBuildContext()
               .read<CashierSideForClientScreenProvider>()
               .doesClientDeviceHaveNearPay();
}

bool PaymentDialog::isThisStationWithNearPay() const
{
    return AppNavigationHandler::hasBuildContext()
        && AppNavigationHandler::getBuildContext()
               .read<LocalSynchronizationProvider>()
               .isThisDeviceHasNearPay();
}

bool PaymentDialog::isNearPayAvailableOnThisDeviceOrClientDevice() const
{
    return isNearPayActivatedFromSettings() && (isThisStationWithNearPay() || _isClientDeviceHasNearPay());
}

bool PaymentDialog::isTherePaymentTerminalsAvailable() const
{
    return isNearPayActivatedFromSettings() && !paymentTerminals_.isEmpty();
}

// Tells whether the current choice covers the amount due; it colours the pay button and also
// guards onPay() and the split terminal payment. A selected payment terminal has neither a method
// nor a pair and yields false, which does not matter there, because onPayOnPaymentTerminal() does
// not ask.
bool PaymentDialog::canSend() const
{
    const double due = amount_;
    if (isLaterSelected_ || isDeliverySelected_) {
        // Nothing is typed for a postponed payment, so only the sign of the amount counts; a NaN
        // fails the comparison too.
        return due >= 0;
    }
    if (!std::isfinite(due) || due < 0) {
        return false;
    }
    const bool hasMultiple = selectedMultipleMethods_ && !selectedMultipleMethods_->isEmpty();
    if (!selectedMethod_ && !hasMultiple) {
        return false;
    }
    const qint64 dueHalalas = halalas(due);
    if (selectedMethod_) {
        const qint64 typed = halalas(selectedMethod_->inputtedAmount.value_or(0));
        // Cash may exceed the amount due, since change is given; another method has to match it
        // exactly. With 50 due, 60 in cash passes and 60 on a card does not.
        return isCash(*selectedMethod_) ? typed >= dueHalalas : typed == dueHalalas;
    }
    const std::shared_ptr<PaymentMethod> cash = firstOfType(*selectedMultipleMethods_, 1);
    const std::shared_ptr<PaymentMethod> card = firstOfType(*selectedMultipleMethods_, 2);
    const double given = cash ? cash->inputtedAmount.value_or(0) : 0;
    const double change = cash ? cash->remainingAmount.value_or(0) : 0;
    const double charged = card ? card->inputtedAmount.value_or(0) : 0;
    // With 100 due, 60 on the card and 50 in cash, the change is 10 and 110 - 10 matches. With 30
    // in cash the change is -10, and 90 + 10 would match as well; the comparison of given +
    // charged with the amount due is what rejects it. The card has to stay below the full amount,
    // otherwise the cash part would be pointless.
    return given > 0 && charged > 0 && halalas(charged) < dueHalalas && halalas(given + charged) >= dueHalalas
        && halalas(given + charged - change) == dueHalalas;
}

void PaymentDialog::afterAmountInputtedChanged()
{
    // Amounts change only what the pay button shows; the tiles and the box
    // stay as they are (a keystroke must not relay the whole dialog).
    if (closing_) {
        return;
    }
    // Found by name inside the current content, so the button is restyled in place and the
    // keystroke does not replace it.
    if (auto *button
        = payContent_ ? payContent_->findChild<PayButton *>(QStringLiteral("paymentPayButton")) : nullptr) {
        button->setColor(canSend() ? AppColors::brand() : payGrey);
    } else {
        // The terminal buttons contain no button of that name. For them the rebuild hands over new
        // options, and a running countdown goes on.
        rebuildPayArea();
    }
}

void PaymentDialog::changeBlockingState(bool blocking)
{
    // A payment can report back while the dialog is being taken away; nothing is redrawn then.
    if (closing_) {
        return;
    }
    isBlocking_ = blocking;
    redraw();
}

void PaymentDialog::afterPaymentSuccess()
{
    // A collect-only opener runs its own operation after the dialog has
    // closed and reports that outcome itself.
    if (isPaymentForAnOrder()) {
        AppFeedbackHandler::showSuccessAlert(tx(Texts::Payment::paymentSucceeded));
    }
    closeDialog();
}

void PaymentDialog::afterPaymentFailure()
{
    // The dialog stays open with its selection and typed amounts, so the cashier can try again or
    // choose another method.
    AppFeedbackHandler::showFailAlert(tx(Texts::Payment::paymentFailed));
}

void PaymentDialog::_resetMethodSelected()
{
    // All five choices are cleared together, so that at most one of them is set after the next
    // step. The chosen delivery worker is left alone, and the delivery box finds it again when
    // that tile is chosen once more.
    selectedMethod_.reset();
    selectedMultipleMethods_.reset();
    selectedTerminal_.reset();
    isLaterSelected_ = false;
    isDeliverySelected_ = false;
}

void PaymentDialog::selectionChanged()
{
    // The new number tells rebuildAmountArea() to make a new box. A redraw without it, for
    // instance after a provider's notification, keeps the box and the typed text.
    ++selectionGeneration_;
    redraw();
}

// The way by which the tiles change the choice: clear, choose, then redraw once. It does nothing
// while a card payment blocks the dialog. The function is run before this returns, so callers may
// capture their arguments by reference; a null function leaves nothing selected.
void PaymentDialog::replaceSelection(const std::function<void()> &choose)
{
    if (isBlocking_) {
        return;
    }
    _resetMethodSelected();
    if (choose) {
        choose();
    }
    selectionChanged();
}

void PaymentDialog::changeSelectedMethod(const PaymentMethod &method)
{
    replaceSelection([this, &method] {
        selectedMethod_ = clearedCopy(method);
        if (!isCash(*selectedMethod_)) {
            // A method other than cash is filled with the exact amount due, so canSend() accepts
            // it without typing. Cash starts empty and waits for the keypad, also when its tile is
            // tapped a second time.
            selectedMethod_->inputtedAmount = amount_;
            selectedMethod_->remainingAmount = 0;
        }
    });
}

void PaymentDialog::changeSelectedTerminal(const TavrixDevice &device)
{
    replaceSelection([this, &device] { selectedTerminal_ = device; });
}

void PaymentDialog::onSelectMultipleMethods()
{
    // A second tap on the same tile would otherwise make new copies and lose the typed amounts.
    if (selectedMultipleMethods_) {
        return;
    }
    replaceSelection([this] {
        QList<std::shared_ptr<PaymentMethod>> pair;
        // Cash comes before the card, and this order becomes the order of the fields in the amount
        // box, where the first one has the focus. A type that is not available is left out of the
        // pair.
        for (const int type : {1, 2}) {
            const auto found = std::find_if(availableMethods_.cbegin(), availableMethods_.cend(),
                [type](const PaymentMethod &method) { return method.type == type; });
            if (found != availableMethods_.cend()) {
                pair.append(clearedCopy(*found));
            }
        }
        selectedMultipleMethods_ = pair;
    });
}

void PaymentDialog::onSelectLaterPayment()
{
    replaceSelection([this] { isLaterSelected_ = true; });
}

void PaymentDialog::onSelectDeliveryPayment()
{
    replaceSelection([this] { isDeliverySelected_ = true; });
}

void PaymentDialog::onSelectSplitReceipt()
{
    if (isBlocking_) {
        return;
    }
    // Opened while the dialog still has its order, amount and callback; the selection is cleared
    // afterwards.
    openSplitPaymentDialog(onMultipleMethods_, orderController_, amount_);
    // The split page pays; nothing stays selected here.
    replaceSelection(nullptr);
}

void PaymentDialog::onCloseButton()
{
    if (isBlocking_) {
        return;
    }
    closeDialog();
}

void PaymentDialog::setUseNearPayPaymentForCardInMultipleMethods(bool value)
{
    if (useNearPayPaymentForCardInMultipleMethods_ == value) {
        return;
    }
    useNearPayPaymentForCardInMultipleMethods_ = value;
    if (auto *box = qobject_cast<MixPaymentMethodsBox *>(amountBox_)) {
        // The box is changed in place. A new selection generation would rebuild it and throw away
        // the amounts typed so far.
        box->setUseNearPay(value);
    }
    // The switch decides between the terminal buttons and the ordinary pay button, so the pay area
    // has to follow.
    rebuildPayArea();
}

void PaymentDialog::setSelectedDeliveryWorker(std::optional<DeliveryWorker> worker)
{
    selectedDeliveryWorker_ = std::move(worker);
}

void PaymentDialog::onPayWithDelivery()
{
    // The driver is checked on the tap, not by canSend(), so the button has its normal colour even
    // before a driver is chosen.
    if (!selectedDeliveryWorker_) {
        toast::showMessageToast(tx(Texts::LaterPayment::mustChooseDriver));
        return;
    }
    TaskScope::of(this).start(onPostponePaymentWithDelivery(*selectedDeliveryWorker_, orderController_),
        QStringLiteral("postponed payment with delivery"));
}

std::chrono::milliseconds PaymentDialog::nearPayBlockPeriod()
{
    return NamedPeriods::get(QStringLiteral("nearPay.dialogBlock"), std::chrono::seconds(10));
}

// Tells the cashier why, and returns true, when a card request for this operation is still open.
// The lookup goes by the operation id and not by the dialog's blocking state, which ends by itself
// after a while. Callers have to ask before they start a payment.
bool PaymentDialog::refusedWhileCardOutstanding() const
{
    if (!isNearPayPaymentOutstanding(operationUuid_)) {
        return false;
    }
    toast::showMessageToast(tx(Texts::NearPay::stillWaitingForCard));
    return true;
}

void PaymentDialog::blockForNearPay()
{
    changeBlockingState(true);
    // Each block gets its own number. If block 1 is lifted early by an answer and block 2 begins
    // before the first timer ends, that timer finds 1 instead of 2 and leaves the newer block in
    // place.
    const int block = ++nearPayBlock_;
    auto *timer = new ClockTimer(this);
    timer->setSingleShot(true);
    connect(timer, &ClockTimer::timeout, this, [this, timer, block] {
        timer->deleteLater();
        if (block == nearPayBlock_ && isBlocking_) {
            // Only the dialog becomes usable again; the card request goes on, and
            // refusedWhileCardOutstanding() still looks after a second attempt.
            changeBlockingState(false);
        }
    });
    timer->start(nearPayBlockPeriod());
}

namespace {

// After the terminal answered: an approved card is handed to the opener's
// callback even when the dialog has closed meanwhile (without alerts then).
// When the callback cannot store it the cashier must know that the customer
// was charged, with the reference to settle it by.
QCoro::Task<> afterNearPayCharge(QPointer<PaymentDialog> dialog, bool charged,
    std::function<QCoro::Task<bool>()> record, QString transactionUuid)
{
    if (!charged) {
        if (dialog) {
            dialog->afterPaymentFailure();
        }
        co_return;
    }
    // Stays false when there is no function to record with, so a charge without a recorder also
    // ends in the alert below.
    bool stored = false;
    if (record) {
        // The function is a parameter by value and lives in this coroutine's frame. That keeps the
        // captures of the recording lambda alive while its task is awaited.
        QCoro::Task<bool> answer = record();
        stored = co_await std::move(answer);
    }
    if (stored) {
        if (dialog) {
            dialog->afterPaymentSuccess();
        }
        co_return;
    }
    // Shown even when the dialog has gone, unlike the alerts above: the money has been taken and
    // nothing else would tell the cashier.
    AppFeedbackHandler::showFailAlert(
        AppLocalizations::of().format(Texts::NearPay::chargedButNotStored, transactionUuid));
}

bool isZeroAmount(double amount)
{
    // Amounts that round to no halala at all, such as 0.004, count as zero, so no card request is
    // started for them.
    return halalas(amount) == 0;
}

// What an approved card becomes: the opener's callback with the charged
// method (and the cash part, when the card pays the rest of a split).
std::function<QCoro::Task<bool>()> recordWith(
    PaymentDialog::OnSinglePayMethod callback, std::shared_ptr<PaymentMethod> method)
{
    // The lambda is itself a coroutine, and its captures live in the lambda object, not in the
    // coroutine's frame. Whoever calls it has to keep the function object until the task has
    // finished.
    return [callback, method]() -> QCoro::Task<bool> {
        if (!callback) {
            co_return false;
        }
        // The method is read at the time of recording, after the charge, so anything the payment
        // wrote into the shared object is passed on.
        QCoro::Task<bool> answer = callback(*method);
        co_return co_await std::move(answer);
    };
}

std::function<QCoro::Task<bool>()> recordWith(
    PaymentDialog::OnMultipleMethods callback, PaymentMethod cashPart, std::shared_ptr<PaymentMethod> method)
{
    // The cash part is held by value and keeps the amounts from the moment the payment began; the
    // charged method is shared, so that its state after the charge is recorded.
    return [callback, cashPart, method]() -> QCoro::Task<bool> {
        if (!callback) {
            co_return false;
        }
        QCoro::Task<bool> answer = callback(QList<PaymentMethod> {cashPart, *method});
        co_return co_await std::move(answer);
    };
}

// The terminal service's method charging the given amount (its per-use
// fields as a card's).
std::shared_ptr<PaymentMethod> chargedMethod(const PaymentMethod &nearPay, std::optional<double> amount)
{
    // A separate copy for each charge, so that nearPayMethod_ stays a clean template for the next
    // one.
    auto method = std::make_shared<PaymentMethod>(nearPay);
    method->inputtedAmount = amount;
    method->remainingAmount = 0;
    return method;
}

// Awaits the terminal's answer (a request the caller started, blocking the
// dialog), lifts the block and settles the charge.
QCoro::Task<> chargeThroughNearPay(QPointer<PaymentDialog> dialog, QCoro::Task<bool> payment,
    std::shared_ptr<PaymentMethod> method, std::function<QCoro::Task<bool>()> record)
{
    const bool charged = co_await std::move(payment);
    if (dialog) {
        // Lifted before the result is handled, whether the card was approved or not, so that the
        // cashier can act again after a failure.
        dialog->changeBlockingState(false);
    }
    // The transaction reference is read from the shared method only now that the terminal has
    // answered; an absent one becomes an empty text.
    QCoro::Task<> done = afterNearPayCharge(
        dialog, charged, std::move(record), method->nearPayTransactionUuid.value_or(QString()));
    co_await std::move(done);
}

} // namespace

QCoro::Task<> PaymentDialog::onPayUsingNearPayThisDeviceOrClientDevice(bool onClient)
{
    // This path charges the selected method itself, so a choice changed since the buttons were
    // drawn ends it here.
    if (!selectedMethod_ || selectedMethod_->type != 4) {
        co_return;
    }
    if (isZeroAmount(amount_)) {
        toast::showMessageToast(tx(Texts::NearPay::amountMustBeBiggerThanZero));
        co_return;
    }
    if (refusedWhileCardOutstanding()) {
        co_return;
    }
    // Comes before the payment is created, because a QCoro task starts running as soon as it is
    // called.
    blockForNearPay();
    // The local pointer keeps the charged object alive and unchanged in identity, even if the
    // selection is replaced while the terminal is working.
    const std::shared_ptr<PaymentMethod> method = selectedMethod_;
    std::function<QCoro::Task<bool>()> record = recordWith(onNearPayPaid_, method);
    QCoro::Task<bool> payment = onPayWithNearPay(operationUuid_, method, onClient, amount_);
    // From here on the work runs in a free coroutine with a guarded pointer, so the charge is
    // still recorded when the dialog has been closed.
    QCoro::Task<> charge
        = chargeThroughNearPay(QPointer<PaymentDialog>(this), std::move(payment), method, std::move(record));
    co_await std::move(charge);
}

QCoro::Task<> PaymentDialog::onPayOnPaymentTerminal(TavrixDevice terminal)
{
    if (isZeroAmount(amount_)) {
        toast::showMessageToast(tx(Texts::NearPay::amountMustBeBiggerThanZero));
        co_return;
    }
    if (!nearPayMethod_ || refusedWhileCardOutstanding()) {
        co_return;
    }
    blockForNearPay();
    // Choosing a terminal selects no method, so the one to charge is made from the service's
    // template with the full amount due.
    const std::shared_ptr<PaymentMethod> method = chargedMethod(*nearPayMethod_, amount_);
    std::function<QCoro::Task<bool>()> record = recordWith(onNearPayPaid_, method);
    QCoro::Task<bool> payment
        = onPayWithNearPayOnPaymentTerminal(operationUuid_, method, std::move(terminal), amount_);
    QCoro::Task<> charge
        = chargeThroughNearPay(QPointer<PaymentDialog>(this), std::move(payment), method, std::move(record));
    co_await std::move(charge);
}

QCoro::Task<> PaymentDialog::onPayForMultipleMethodsWithNearPay(bool onClient)
{
    // Unlike the single payment, the amounts here were typed by hand and have to add up before a
    // card is charged.
    if (!canSend() || !nearPayMethod_ || !selectedMultipleMethods_) {
        co_return;
    }
    AppNavigationHandler::closeKeyboard();
    const std::shared_ptr<PaymentMethod> cash = firstCash(*selectedMultipleMethods_);
    const std::shared_ptr<PaymentMethod> card = firstNotCash(*selectedMultipleMethods_);
    // The outstanding request is asked about last, so its message appears only when the payment
    // could otherwise begin.
    if (!cash || !card || refusedWhileCardOutstanding()) {
        co_return;
    }
    blockForNearPay();
    // Only the card's share goes to the terminal. With 100 due, 50 in cash and 60 on the card, 60
    // is charged, and the cash part with its change of 10 is recorded along with it after
    // approval.
    const std::shared_ptr<PaymentMethod> method = chargedMethod(*nearPayMethod_, card->inputtedAmount);
    std::function<QCoro::Task<bool>()> record = recordWith(onMultipleMethods_, *cash, method);
    QCoro::Task<bool> payment
        = onPayWithNearPay(operationUuid_, method, onClient, card->inputtedAmount.value_or(0));
    QCoro::Task<> charge
        = chargeThroughNearPay(QPointer<PaymentDialog>(this), std::move(payment), method, std::move(record));
    co_await std::move(charge);
}

namespace {

// "Later" and "Delivery" are offered for a takeaway order whose payment is
// not postponed yet and whose setting (none counts as on) allows it.
bool postponingOffered(const PaymentDialog &dialog, bool RestaurantSettings::*allowed)
{
    const std::shared_ptr<RestaurantOrderController> order = dialog.orderUsed();
    if (!order || !AppNavigationHandler::hasBuildContext()) {
        return false;
    }
    const auto &settings
        = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().restaurantSettings();
    const RestaurantOrder &row = order->restaurantOrder();
    // The member pointer picks the setting, so both offers share one rule. Flags that the order
    // does not carry count as false.
    return (!settings || (*settings).*allowed) && dialog.isTakeoutOrder()
        && !row.will_be_paid_later.value_or(false) && !row.is_delivery_order.value_or(false);
}

} // namespace

bool PaymentDialog::isLaterOffered() const
{
    return postponingOffered(*this, &RestaurantSettings::activate_takeout_late_payment);
}

bool PaymentDialog::isDeliveryOffered() const
{
    // The delivery workers are read only after postponingOffered() has returned true, which
    // includes the check for a build context.
    return postponingOffered(*this, &RestaurantSettings::activate_takeout_delivery)
        && !AppNavigationHandler::getBuildContext().read<RestaurantProvider>().deliveryWorkers().isEmpty();
}

QCoro::Task<> PaymentDialog::onPay()
{
    const bool hasSelection = selectedMethod_ || selectedMultipleMethods_;
    // canSend() alone is not enough: it also accepts "Later" and "Delivery", which have no method
    // to hand over. The paying flag stops a second tap or Enter while the first payment is still
    // awaited.
    if (paying_ || !canSend() || !hasSelection || refusedWhileCardOutstanding()) {
        co_return;
    }
    AppNavigationHandler::closeKeyboard();
    QPointer<PaymentDialog> self(this);
    paying_ = true;

    if (isMoneyOut_) {
        std::shared_ptr<PaymentMethod> cash;
        if (selectedMethod_ && isCash(*selectedMethod_)) {
            cash = selectedMethod_;
        } else if (selectedMultipleMethods_) {
            cash = firstCash(*selectedMultipleMethods_);
        }
        if (cash && cashInDrawer_) {
            // The cash that really leaves the drawer: 200 entered with a change of 50 takes out
            // 150. If the drawer holds 100, the cashier is asked whether to go on.
            const double out = cash->inputtedAmount.value_or(0) - cash->remainingAmount.value_or(0);
            if (out > *cashInDrawer_) {
                QCoro::Task<bool> question = showConfirmAlertDialog(
                    tx(Texts::Payment::confirm), tx(Texts::Payment::notEnoughCashInDrawer));
                const bool goOn = co_await std::move(question);
                // The dialog may have been deleted while the question was open, so no member is
                // touched before this check.
                if (!self) {
                    co_return;
                }
                if (!goOn) {
                    // Without this the dialog would refuse further attempts after the cashier has
                    // declined.
                    paying_ = false;
                    co_return;
                }
            }
        }
    }

    // The callbacks get copies: what they keep never changes under them.
    bool accepted = false;
    if (!selectedMethod_) {
        QList<PaymentMethod> methods;
        for (const auto &method : *selectedMultipleMethods_) {
            methods.append(*method);
        }
        // The callback is copied into the coroutine's frame, so its captures stay alive even if
        // the dialog is deleted during the payment. An empty callback leaves the result at false
        // and ends in the failure alert.
        OnMultipleMethods callback = onMultipleMethods_;
        if (callback) {
            QCoro::Task<bool> answer = callback(std::move(methods));
            accepted = co_await std::move(answer);
        }
    } else {
        PaymentMethod method = *selectedMethod_;
        OnSinglePayMethod callback = onSinglePayMethod_;
        if (callback) {
            QCoro::Task<bool> answer = callback(std::move(method));
            accepted = co_await std::move(answer);
        }
    }
    // The callback has done its own work by now; a dialog that has gone needs no alert and no
    // closing.
    if (!self) {
        co_return;
    }
    paying_ = false;
    if (accepted) {
        afterPaymentSuccess();
    } else {
        afterPaymentFailure();
    }
}

void PaymentDialog::closeDialog()
{
    if (closing_) {
        return;
    }
    // Set before the route is removed, so that redraws and state changes triggered by the removal
    // return early, as does a second call of this method.
    closing_ = true;
    if (AppNavigator *navigator = AppNavigator::current()) {
        if (navigator->removeRoute(this)) {
            return;
        }
    }
    // Reached when there is no navigator or it did not remove the dialog; the dialog then stays
    // and has to react again.
    closing_ = false;
}

void PaymentDialog::onEnter()
{
    if (enterAction_) {
        // Run from a copy, because the action may rebuild the pay area and overwrite enterAction_
        // while it is still executing.
        const auto action = enterAction_;
        action();
    }
}

void PaymentDialog::redraw()
{
    if (closing_) {
        return;
    }
    // The title is kept as a pair of texts and translated here, so a language change needs no more
    // than a redraw.
    titleLabel_->setText(tx(title_));
    rebuildSections();
    rebuildAmountArea();
    rebuildPayArea();
}

namespace {

// One tile of the method sections as the state describes it.
struct TileSpec
{
    // The name becomes the tile's object name and is the key by which kept tiles are found again,
    // so it has to be unique among the tiles.
    QString name;
    QString label;
    std::optional<AppImageIcon> icon;
    bool selected = false;
    std::function<void()> onPressed;
    std::optional<qint64> methodType;
};

struct SectionSpec
{
    QString title;
    QList<TileSpec> tiles;
};

// What the tiles show apart from their selection: while it stays the same,
// a new selection only restyles the tiles it concerns.
QString signatureOf(const QList<SectionSpec> &sections)
{
    QStringList parts;
    for (const SectionSpec &section : sections) {
        parts << QStringLiteral("#") + section.title;
        for (const TileSpec &tile : section.tiles) {
            parts << tile.name << tile.label << (tile.icon ? tile.icon->link : QString())
                  << QString::number(tile.methodType.value_or(-1));
        }
    }
    // The separator keeps neighbouring texts apart: "ab" followed by "c" would otherwise look the
    // same as "a" followed by "bc".
    return parts.join(QChar(0x1F));
}

} // namespace

void PaymentDialog::rebuildSections()
{
    // The taps find the current objects by their key when they happen, so
    // that tiles kept across redraws never act on an outdated copy.
    const auto methodById = [this](std::optional<qint64> id) -> std::optional<PaymentMethod> {
        for (const PaymentMethod &method : availableMethods_) {
            // A method that has vanished from the list since the tile was drawn gives no value,
            // and the tap then does nothing.
            if (method.id == id) {
                return method;
            }
        }
        return std::nullopt;
    };
    QList<SectionSpec> sections;

    SectionSpec methods {tx(Texts::Payment::paymentMethods), {}};
    bool hasCash = false;
    bool hasCard = false;
    for (const PaymentMethod &method : availableMethods_) {
        hasCash = hasCash || method.type == 1;
        hasCard = hasCard || method.type == 2;
        const std::optional<qint64> id = method.id;
        methods.tiles.append({QStringLiteral("paymentMethodTile_%1").arg(id.value_or(0)), methodLabel(method),
            methodIcon(method), selectedMethod_ && selectedMethod_->id == id,
            [this, id, methodById] {
                if (const auto current = methodById(id)) {
                    changeSelectedMethod(*current);
                }
            },
            method.type.value_or(0)});
    }
    sections.append(methods);

    const bool nearPayHere = isNearPayAvailableOnThisDeviceOrClientDevice();
    if (nearPayHere || isTherePaymentTerminalsAvailable()) {
        SectionSpec nearPay {tx(Texts::Payment::nearPay), {}};
        // The method may be dereferenced for its label, because nearPayHere is true only when
        // nearPayMethod_ has a value.
        if (nearPayHere) {
            nearPay.tiles.append({QStringLiteral("paymentNearPayTile"), methodLabel(*nearPayMethod_),
                AppImages::paymentWifi(), selectedMethod_ && selectedMethod_->type == 4,
                [this] {
                    if (nearPayMethod_) {
                        changeSelectedMethod(*nearPayMethod_);
                    }
                },
                std::nullopt});
        }
        if (isTherePaymentTerminalsAvailable()) {
            for (const TavrixDevice &terminal : paymentTerminals_) {
                const QString uid = terminal.appUniqueId;
                nearPay.tiles.append({QStringLiteral("paymentTerminalTile_%1").arg(uid),
                    terminal.cashierName.value_or(QString()), AppImages::paymentWifi(),
                    selectedTerminal_ && selectedTerminal_->appUniqueId == uid,
                    [this, uid] {
                        // The terminal is looked up by its id in the list as it is at the tap; if
                        // it has gone, the selection stays as it was.
                        for (const TavrixDevice &current : paymentTerminals_) {
                            if (current.appUniqueId == uid) {
                                changeSelectedTerminal(current);
                                return;
                            }
                        }
                    },
                    std::nullopt});
            }
        }
        sections.append(nearPay);
    }

    const bool laterOffered = isLaterOffered();
    const bool deliveryOffered = isDeliveryOffered();
    if (laterOffered || deliveryOffered) {
        SectionSpec later {tx(Texts::Payment::laterAndDelivery), {}};
        if (laterOffered) {
            later.tiles.append(
                {QStringLiteral("paymentLaterTile"), tx(Texts::Payment::later), AppIcons::paymentLater(),
                    isLaterSelected_, [this] { onSelectLaterPayment(); }, std::nullopt});
        }
        if (deliveryOffered) {
            later.tiles.append({QStringLiteral("paymentDeliveryTile"), tx(Texts::Payment::delivery),
                AppIcons::paymentDelivery(), isDeliverySelected_, [this] { onSelectDeliveryPayment(); },
                std::nullopt});
        }
        sections.append(later);
    }

    SectionSpec split {tx(Texts::Payment::split), {}};
    // The combined tile needs both types, since onSelectMultipleMethods() builds its pair from
    // types 1 and 2.
    if (hasCash && hasCard) {
        split.tiles.append({QStringLiteral("paymentSplitCashCardTile"), tx(Texts::Payment::splitCashCard),
            AppIcons::paymentMix(), selectedMultipleMethods_.has_value(),
            [this] { onSelectMultipleMethods(); }, std::nullopt});
    }
    if (isPaymentForAnOrder()) {
        split.tiles.append(
            {QStringLiteral("paymentSplitMultipleTile"), tx(Texts::Payment::splitMultipleMethods),
                AppImages::paymentSplitMulti(), false, [this] { onSelectSplitReceipt(); }, std::nullopt});
    }
    sections.append(split);

    const QString signature = signatureOf(sections);
    // With the same tiles only their selection is updated. The widgets survive, among them the one
    // whose click led here, and the list keeps its scroll position.
    if (sections_ && signature == sectionsSignature_) {
        for (const SectionSpec &section : sections) {
            for (const TileSpec &tile : section.tiles) {
                if (auto *box = sections_->findChild<MethodBox *>(tile.name)) {
                    box->setSelected(tile.selected);
                }
            }
        }
        return;
    }
    sectionsSignature_ = signature;

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("paymentSections"));
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    const int pad = DesignUnits::wi(16);
    column->setContentsMargins(pad, DesignUnits::hi(20), pad, DesignUnits::hi(20));
    column->setSpacing(DesignUnits::hi(8));
    for (const SectionSpec &section : sections) {
        column->addWidget(sectionHeader(section.title, content));
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(DesignUnits::wi(10));
        grid->setVerticalSpacing(DesignUnits::hi(10));
        column->addLayout(grid);
        for (const TileSpec &tile : section.tiles) {
            auto *box = new MethodBox(tile.selected, tile.label, tile.onPressed, tile.icon, content);
            box->setObjectName(tile.name);
            if (tile.methodType) {
                box->setProperty("methodType", QVariant::fromValue(*tile.methodType));
            }
            // The number of tiles placed so far gives the cell in two columns: 0 goes to row 0,
            // column 0; 1 to row 0, column 1; 2 to row 1, column 0.
            const int index = grid->count();
            grid->addWidget(box, index / 2, index % 2, Qt::AlignTop | Qt::AlignLeading);
        }
    }
    column->addStretch(1);

    // The old content is taken out first, because setWidget() would delete it on the spot, and
    // with it perhaps the tile whose click is still being handled.
    QWidget *old = sectionsScroll_->takeWidget();
    if (old) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    sectionsScroll_->setWidget(content);
    sections_ = content;
}

void PaymentDialog::rebuildAmountArea()
{
    // The box is kept while the selection is the same, so provider notifications, resizes and
    // language changes do not lose typed amounts.
    if (shownGeneration_ == selectionGeneration_ && amountBox_) {
        return;
    }
    shownGeneration_ = selectionGeneration_;
    QWidget *next = nullptr;
    const auto redrawDialog = [this] { afterAmountInputtedChanged(); };
    if (isLaterSelected_) {
        next = new LaterPaymentBox(orderController_, amount_);
    } else if (isDeliverySelected_) {
        QPointer<PaymentDialog> self(this);
        next = new DeliveryPaymentBox(
            [self]() -> std::optional<DeliveryWorker> {
                // The box reads and writes the worker through guarded functions, so the dialog
                // keeps the choice and the box needs no copy of its own.
                return self ? self->selectedDeliveryWorker_ : std::nullopt;
            },
            [self](std::optional<DeliveryWorker> worker) {
                if (self) {
                    self->setSelectedDeliveryWorker(std::move(worker));
                }
            },
            amount_);
    } else if (selectedMultipleMethods_) {
        MixPaymentMethodsBox::Options options;
        // The list is copied but its pointers lead to the same methods. What is typed in the box
        // therefore shows up directly in canSend() and in the payment.
        options.multipleMethods = *selectedMultipleMethods_;
        options.isNearPayAvailable = isNearPayAvailableOnThisDeviceOrClientDevice();
        options.useNearPay = useNearPayPaymentForCardInMultipleMethods_;
        options.onToggleNearPayUsage = [this] {
            setUseNearPayPaymentForCardInMultipleMethods(!useNearPayPaymentForCardInMultipleMethods_);
        };
        options.afterAmountInputtedChanged = redrawDialog;
        options.amount = amount_;
        next = new MixPaymentMethodsBox(options);
    } else if (selectedMethod_ && isCash(*selectedMethod_)) {
        next = new CashPaymentBox(selectedMethod_, amount_, redrawDialog);
    } else {
        // Nothing to type: no selection yet, a card or terminal method that is charged in full, or
        // a selected payment terminal.
        next = new TotalAmountLabel(amount_);
    }
    next->setParent(amountArea_);
    replaceContent(amountArea_, amountBox_, next);
}

namespace {

// Free coroutines: their arguments live in their own frames, however long
// the payment runs and whatever happens to the lambdas that started them.
QCoro::Task<> payWithNearPayIfShown(QPointer<PaymentDialog> dialog, bool single, bool onClient)
{
    if (!dialog) {
        co_return;
    }
    if (single) {
        co_await dialog->onPayUsingNearPayThisDeviceOrClientDevice(onClient);
    } else {
        co_await dialog->onPayForMultipleMethodsWithNearPay(onClient);
    }
}

QCoro::Task<> payOnTerminalIfShown(QPointer<PaymentDialog> dialog, TavrixDevice terminal)
{
    if (dialog) {
        co_await dialog->onPayOnPaymentTerminal(std::move(terminal));
    }
}

} // namespace

// Fills the pay area with terminal buttons when the selection calls for them and returns true;
// otherwise it changes nothing and leaves the area to rebuildPayArea(). A split uses them only
// while its switch is on and a device for it is at hand.
bool PaymentDialog::rebuildNearPayButtons()
{
    NearPayButtons::Options options;
    QPointer<PaymentDialog> self(this);
    std::function<void()> enter;
    if (selectedTerminal_) {
        // The actions hold their own copy of the terminal, so a later change of the selection does
        // not redirect a tap already made.
        const TavrixDevice terminal = *selectedTerminal_;
        options.terminalStation = terminal;
        options.onPayWithTerminal = [self, terminal] { return payOnTerminalIfShown(self, terminal); };
    } else if ((selectedMethod_ && selectedMethod_->type == 4)
        || (selectedMultipleMethods_ && useNearPayPaymentForCardInMultipleMethods_
            && isNearPayAvailableOnThisDeviceOrClientDevice())) {
        // Fixed when the buttons are made: true charges the selected method in full, false only
        // the card's part of a split.
        const bool single = selectedMethod_ != nullptr;
        options.showClientScreenButton = _isClientDeviceHasNearPay();
        options.showThisStationButton = isThisStationWithNearPay();
        options.onPayOnClientDevice = [self, single] { return payWithNearPayIfShown(self, single, true); };
        options.onPayOnThisDevice = [self, single] { return payWithNearPayIfShown(self, single, false); };
        if (options.showClientScreenButton || options.showThisStationButton) {
            // Enter can start only one of the two, and the customer's display goes first when both
            // are there.
            const bool onClient = options.showClientScreenButton;
            enter = [self, single, onClient] {
                TaskScope::startFor(self, payWithNearPayIfShown(self, single, onClient),
                    QStringLiteral("card payment through the terminal service"));
            };
        }
    } else {
        return false;
    }
    // Existing buttons get new options instead of being replaced, because the waiting deadline
    // lives in that widget and would be lost with it.
    if (auto *existing = qobject_cast<NearPayButtons *>(payContent_)) {
        existing->setOptions(std::move(options));
    } else {
        replaceContent(payArea_, payContent_, new NearPayButtons(std::move(options), payArea_));
    }
    // Stays empty for a selected payment terminal or when no button is shown, so that Enter does
    // nothing then.
    enterAction_ = enter;
    return true;
}

void PaymentDialog::rebuildPayArea()
{
    if (rebuildNearPayButtons()) {
        return;
    }
    auto *content = new QWidget(payArea_);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    enterAction_ = nullptr;
    // The terminal payments bring their own buttons (selected terminal, a
    // type-4 method, cash with a terminal card part); all else pays here.
    TextPair caption = Texts::Payment::pay;
    std::function<void()> action = [this] { TaskScope::of(this).start(onPay(), QStringLiteral("payment")); };
    if (isLaterSelected_) {
        caption = Texts::Payment::postponedPayment;
        // The order is captured by shared pointer, so it exists for the postponed payment whatever
        // the dialog holds by then.
        const std::shared_ptr<RestaurantOrderController> order = orderController_;
        action = [this, order] {
            TaskScope::of(this).start(onPostponePayment(order), QStringLiteral("postponed payment"));
        };
    } else if (isDeliverySelected_) {
        caption = Texts::Payment::postponedPayment;
        action = [this] { onPayWithDelivery(); };
    }
    // Grey is only a sign; the button can still be tapped, and onPay() checks canSend() itself.
    auto *button = new PayButton(action, tx(caption), canSend() ? AppColors::brand() : payGrey, content);
    button->setObjectName(QStringLiteral("paymentPayButton"));
    row->addWidget(button);
    // Enter on the keypad does exactly what a tap on the button does.
    enterAction_ = action;
    replaceContent(payArea_, payContent_, content);
}

void PaymentDialog::applySizes()
{
    setFixedSize(DesignUnits::wi(dialogWidth), DesignUnits::hi(dialogHeight));
    leftColumn_->setFixedWidth(DesignUnits::wi(leftColumnWidth));
    rightColumn_->setFixedWidth(DesignUnits::wi(rightColumnWidth));
    amountArea_->setFixedHeight(DesignUnits::hi(amountAreaHeight));
    if (auto *column = qobject_cast<QVBoxLayout *>(rightColumn_->layout())) {
        column->setContentsMargins(0, DesignUnits::hi(24), 0, DesignUnits::hi(20));
        column->setSpacing(DesignUnits::hi(12));
    }
    titleLabel_->setFont([] {
        QFont font = AppTextStyle::textStyle22();
        font.setBold(true);
        return font;
    }());
    closeButton_->resize(closeButton_->sizeHint());
    // Called with null to place the close button only; the dialog's own size may not have changed,
    // in which case Qt sends no resize event.
    resizeEvent(nullptr);
}

// Follows the current parent, whose presses eventFilter() has to see. The filter is taken off the
// former parent first, so that presses there no longer close the dialog; an unchanged parent is
// left alone.
void PaymentDialog::watchBarrier()
{
    QWidget *parent = parentWidget();
    if (parent == barrier_) {
        return;
    }
    if (barrier_) {
        barrier_->removeEventFilter(this);
    }
    barrier_ = parent;
    if (barrier_) {
        barrier_->installEventFilter(this);
    }
}

bool PaymentDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the dim area around the dialog closes it, unless a card
    // payment runs or a later or delivery payment is being set up.
    if (watched == barrier_ && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The press is reported in the parent's coordinates, and geometry() uses the same ones, so
        // the two can be compared directly.
        if (!geometry().contains(mouse->position().toPoint()) && !isBlocking_ && !isLaterSelected_
            && !isDeliverySelected_ && !paying_) {
            closeDialog();
        }
    }
    // The press is not swallowed here, even if it closed the dialog; the base class decides.
    return QWidget::eventFilter(watched, event);
}

void PaymentDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        redraw();
    } else if (event->type() == QEvent::ParentChange) {
        // The navigator may put the dialog under another widget after it was made, and the watch
        // has to move along.
        watchBarrier();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        // The close button is placed by hand, so no layout mirrors it when the reading direction
        // changes.
        resizeEvent(nullptr);
    }
    QWidget::changeEvent(event);
}

void PaymentDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // No going back while the card payment's countdown runs.
        if (auto *buttons = qobject_cast<NearPayButtons *>(payContent_); buttons && buttons->isWaiting()) {
            // The key is used up without an effect; it is not passed to the base class.
            return;
        }
        // Takes the same way as the button, so Escape is ignored as well while a card payment
        // blocks the dialog.
        onCloseButton();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PaymentDialog::resizeEvent(QResizeEvent *event)
{
    // The other methods here pass null when they only want the close button placed again.
    if (event) {
        QWidget::resizeEvent(event);
    }
    if (!closeButton_) {
        return;
    }
    watchBarrier();
    const QSize size = closeButton_->size();
    // The button sits in the upper corner where a line ends: at the right normally, at x = 0 for a
    // right-to-left layout.
    const int x = layoutDirection() == Qt::RightToLeft ? 0 : width() - size.width();
    closeButton_->move(x, 0);
    // It lies outside the layout and overlaps the columns, so it has to be lifted above them to be
    // seen and clicked.
    closeButton_->raise();
}
