#include "views/screens/home/payment_dialog/payment_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/restaurant_order.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/payment_texts.h"
#include "logic/detached_task.h"
#include "logic/money_format.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/home/menu/home_menu.h"
#include "views/screens/home/payment_dialog/cash_payment_box.h"
#include "views/screens/home/payment_dialog/method_box.h"
#include "views/screens/home/payment_dialog/mix_payment_methods_box.h"
#include "views/screens/home/payment_dialog/pay_button.h"
#include "views/screens/home/payment_dialog/payment_keypad_input.h"
#include "views/screens/home/payment_dialog/split_receipt/split_receipt_screen.h"
#include "views/screens/home/payment_dialog/total_amount_label.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/numbers_form/numbers_form.h"
#include "views/widgets/toast/app_feedback_handler.h"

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
    return std::llround(moneyRoundedToTowDecimals(riyals) * 100.0);
}

bool isCash(const PaymentMethod &method)
{
    return method.type == 1;
}

std::shared_ptr<PaymentMethod> clearedCopy(const PaymentMethod &method)
{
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
    if (method.isMada()) {
        return AppImages::paymentMada();
    }
    if (method.type == 2) {
        return AppImages::paymentVisa();
    }
    if (method.type == 1) {
        return AppIcons::paymentCashRial();
    }
    return std::nullopt;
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
        next->show();
    }
}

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

    NumbersForm::Options keys;
    keys.edgeType = NumbersFormButtonsEdgeType::roundedExceptTop;
    keys.onDigit = [](int digit) { paymentKeypadInput().add(QString::number(digit)); };
    keys.onDot = [] { paymentKeypadInput().add(QStringLiteral(".")); };
    keys.onDelete = [] { paymentKeypadInput().add(QStringLiteral("D")); };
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

    applySizes();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] {
        // The amount box stays: what was typed must survive a resize.
        applySizes();
        redraw();
    });
}

PaymentDialog::~PaymentDialog()
{
    paymentKeypadInput().close();
}

PaymentDialog *PaymentDialog::forOrder(
    const std::shared_ptr<RestaurantOrderController> &orderController, double amount, QWidget *parent)
{
    auto *dialog = new PaymentDialog(parent);
    dialog->title_ = Texts::Payment::orderPayment;
    dialog->amount_ = amount;
    dialog->orderController_ = orderController;
    if (orderController) {
        dialog->operationUuid_ = orderController->globalUuid();
    }
    const std::shared_ptr<RestaurantOrderController> order = orderController;
    dialog->onMultipleMethods_
        = [order](QList<PaymentMethod> methods) { return onCompletePayment(std::move(methods), order); };
    dialog->onSinglePayMethod_ = [order](PaymentMethod method) {
        return onCompletePayment(QList<PaymentMethod> {std::move(method)}, order);
    };
    dialog->onNearPayPaid_ = dialog->onSinglePayMethod_;
    dialog->isMoneyOut_ = false;
    dialog->startState();
    return dialog;
}

PaymentDialog *PaymentDialog::forCustomUsage(TextPair title, double amount, QString operationUuid,
    OnMultipleMethods onMultipleMethods, OnSinglePayMethod onSinglePayMethod, OnSinglePayMethod onNearPayPaid,
    bool isMoneyOut, QWidget *parent)
{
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
    const std::optional<bool> shown = co_await AppNavigationHandler::pushWaitScreen(std::move(payment));
    const bool succeeded = shown.value_or(false);
    if (succeeded) {
        HomeMenu::onBack();
    }
    co_return succeeded;
}

void PaymentDialog::startState()
{
    paymentKeypadInput().open();
    useNearPayPaymentForCardInMultipleMethods_ = true;
    titleLabel_->setText(tx(title_));
    if (isMoneyOut_) {
        QPointer<PaymentDialog> self(this);
        startDetached(fetchCashInDrawerFor(self, [self](double cash) { self->cashInDrawer_ = cash; }),
            QStringLiteral("cash in drawer"));
    }
    if (AppNavigationHandler::hasBuildContext()) {
        const BuildContext context = AppNavigationHandler::getBuildContext();
        const auto recompute = [this] {
            computeDependencies();
            redraw();
        };
        connect(&context.read<RestaurantProvider>(), &MainApiController::changed, this, recompute);
        connect(&context.read<RestaurantOperationProvider>(), &MainApiController::changed, this, recompute);
        connect(&context.read<LocalSynchronizationProvider>(), &MainApiController::changed, this, recompute);
        connect(&context.read<ClientSideScreenProvider>(), &MainApiController::changed, this, recompute);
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
    for (const auto &method : context.read<RestaurantProvider>().paymentMethods) {
        if (!method) {
            continue;
        }
        if (method->type == 4) {
            nearPayMethod_ = *method;
            nearPayMethod_->clearInputData();
        } else {
            PaymentMethod copy = *method;
            copy.clearInputData();
            available.append(copy);
        }
    }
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
    if (!orderController_ || settledCheckPending_) {
        return;
    }
    const QString uuid = orderController_->globalUuid();
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    if (!operations.settledCardReferences.contains(uuid)) {
        return;
    }
    settledCheckPending_ = true;
    // Once the current work is done: the notification may come from inside
    // the payment that settled the order.
    QTimer::singleShot(0, this, [this, uuid] {
        settledCheckPending_ = false;
        auto &provider = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
        if (!provider.settledCardReferences.contains(uuid)) {
            return;
        }
        provider.settledCardReferences.clear();
        closeDialog();
    });
}

bool PaymentDialog::isTakeoutOrder() const
{
    return orderController_ && orderController_->restaurantOrder().is_take_out.value_or(false);
}

bool PaymentDialog::isDeliveryOrder() const
{
    return orderController_ && orderController_->restaurantOrder().is_delivery_order.value_or(false);
}

bool PaymentDialog::isNearPayActivatedFromSettings() const
{
    if (!AppNavigationHandler::hasBuildContext()) {
        return false;
    }
    const auto &settings
        = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().restaurantSettings;
    return settings && settings->near_pay_overall_status;
}

bool PaymentDialog::isNearPayAvailableOnThisDeviceOrClientDevice() const
{
    return false;
}

bool PaymentDialog::isTherePaymentTerminalsAvailable() const
{
    return false;
}

bool PaymentDialog::canSend() const
{
    const double due = amount_;
    if (isLaterSelected_ || isDeliverySelected_) {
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
        return isCash(*selectedMethod_) ? typed >= dueHalalas : typed == dueHalalas;
    }
    std::shared_ptr<PaymentMethod> cash;
    std::shared_ptr<PaymentMethod> card;
    for (const auto &method : *selectedMultipleMethods_) {
        if (method->type == 1 && !cash) {
            cash = method;
        } else if (method->type == 2 && !card) {
            card = method;
        }
    }
    const double given = cash ? cash->inputtedAmount.value_or(0) : 0;
    const double change = cash ? cash->remainingAmount.value_or(0) : 0;
    const double charged = card ? card->inputtedAmount.value_or(0) : 0;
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
    if (auto *button = payContent_ ? payContent_->findChild<PayButton *>() : nullptr) {
        button->setColor(canSend() ? AppColors::brand() : payGrey);
    } else {
        rebuildPayArea();
    }
}

void PaymentDialog::changeBlockingState(bool blocking)
{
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
    AppFeedbackHandler::showFailAlert(tx(Texts::Payment::paymentFailed));
}

void PaymentDialog::_resetMethodSelected()
{
    selectedMethod_.reset();
    selectedMultipleMethods_.reset();
    selectedTerminal_.reset();
    isLaterSelected_ = false;
    isDeliverySelected_ = false;
}

void PaymentDialog::selectionChanged()
{
    ++selectionGeneration_;
    redraw();
}

void PaymentDialog::changeSelectedMethod(const PaymentMethod &method)
{
    if (isBlocking_) {
        return;
    }
    _resetMethodSelected();
    selectedMethod_ = clearedCopy(method);
    if (!isCash(*selectedMethod_)) {
        selectedMethod_->inputtedAmount = amount_;
        selectedMethod_->remainingAmount = 0;
    }
    selectionChanged();
}

void PaymentDialog::changeSelectedTerminal(const TavrixDevice &device)
{
    if (isBlocking_) {
        return;
    }
    _resetMethodSelected();
    selectedTerminal_ = device;
    selectionChanged();
}

void PaymentDialog::onSelectMultipleMethods()
{
    if (isBlocking_ || selectedMultipleMethods_) {
        return;
    }
    _resetMethodSelected();
    QList<std::shared_ptr<PaymentMethod>> pair;
    for (const PaymentMethod &method : availableMethods_) {
        if (method.type == 1) {
            pair.append(clearedCopy(method));
            break;
        }
    }
    for (const PaymentMethod &method : availableMethods_) {
        if (method.type == 2) {
            pair.append(clearedCopy(method));
            break;
        }
    }
    selectedMultipleMethods_ = pair;
    selectionChanged();
}

void PaymentDialog::onSelectLaterPayment()
{
    if (isBlocking_) {
        return;
    }
    _resetMethodSelected();
    isLaterSelected_ = true;
    selectionChanged();
}

void PaymentDialog::onSelectDeliveryPayment()
{
    if (isBlocking_) {
        return;
    }
    _resetMethodSelected();
    isDeliverySelected_ = true;
    selectionChanged();
}

void PaymentDialog::onSelectSplitReceipt()
{
    if (isBlocking_) {
        return;
    }
    openSplitPaymentDialog(onMultipleMethods_, orderController_, amount_);
    _resetMethodSelected();
    selectionChanged();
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
        box->setUseNearPay(value);
    }
    rebuildPayArea();
}

QCoro::Task<> PaymentDialog::onPay()
{
    const bool hasSelection = selectedMethod_ || selectedMultipleMethods_;
    if (paying_ || !canSend() || !hasSelection) {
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
            for (const auto &method : *selectedMultipleMethods_) {
                if (isCash(*method)) {
                    cash = method;
                    break;
                }
            }
        }
        if (cash && cashInDrawer_) {
            const double out = cash->inputtedAmount.value_or(0) - cash->remainingAmount.value_or(0);
            if (out > *cashInDrawer_) {
                QCoro::Task<bool> question = showConfirmAlertDialog(
                    tx(Texts::Payment::confirm), tx(Texts::Payment::notEnoughCashInDrawer));
                const bool goOn = co_await std::move(question);
                if (!self) {
                    co_return;
                }
                if (!goOn) {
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
    closing_ = true;
    if (AppNavigator *navigator = AppNavigator::current()) {
        if (navigator->removeRoute(this)) {
            return;
        }
    }
    closing_ = false;
}

void PaymentDialog::onEnter()
{
    if (enterAction_) {
        const auto action = enterAction_;
        action();
    }
}

void PaymentDialog::redraw()
{
    if (closing_) {
        return;
    }
    titleLabel_->setText(tx(title_));
    rebuildSections();
    rebuildAmountArea();
    rebuildPayArea();
}

void PaymentDialog::rebuildSections()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("paymentSections"));
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    const int pad = DesignUnits::wi(16);
    column->setContentsMargins(pad, DesignUnits::hi(20), pad, DesignUnits::hi(20));
    column->setSpacing(DesignUnits::hi(8));
    const auto tileGrid = [content, column] {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(DesignUnits::wi(10));
        grid->setVerticalSpacing(DesignUnits::hi(10));
        column->addLayout(grid);
        return grid;
    };
    const auto place = [](QGridLayout *grid, QWidget *tile) {
        const int index = grid->count();
        grid->addWidget(tile, index / 2, index % 2, Qt::AlignTop | Qt::AlignLeading);
    };

    column->addWidget(sectionHeader(tx(Texts::Payment::paymentMethods), content));
    QGridLayout *methods = tileGrid();
    bool hasCash = false;
    bool hasCard = false;
    for (const PaymentMethod &method : availableMethods_) {
        hasCash = hasCash || method.type == 1;
        hasCard = hasCard || method.type == 2;
        const bool selected = selectedMethod_ && selectedMethod_->id == method.id;
        auto *tile = new MethodBox(
            selected, methodLabel(method), [this, method] { changeSelectedMethod(method); },
            methodIcon(method), content);
        tile->setObjectName(QStringLiteral("paymentMethodTile_%1").arg(method.id.value_or(0)));
        tile->setProperty("methodType", QVariant::fromValue(method.type.value_or(0)));
        place(methods, tile);
    }

    // The card payments through the terminal service and the later and
    // delivery payments bring their own sections here.

    column->addWidget(sectionHeader(tx(Texts::Payment::split), content));
    QGridLayout *split = tileGrid();
    if (hasCash && hasCard) {
        auto *tile = new MethodBox(
            selectedMultipleMethods_.has_value(), tx(Texts::Payment::splitCashCard),
            [this] { onSelectMultipleMethods(); }, AppIcons::paymentMix(), content);
        tile->setObjectName(QStringLiteral("paymentSplitCashCardTile"));
        place(split, tile);
    }
    if (isPaymentForAnOrder()) {
        auto *tile = new MethodBox(
            false, tx(Texts::Payment::splitMultipleMethods), [this] { onSelectSplitReceipt(); },
            AppImages::paymentSplitMulti(), content);
        tile->setObjectName(QStringLiteral("paymentSplitMultipleTile"));
        place(split, tile);
    }
    column->addStretch(1);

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
    if (shownGeneration_ == selectionGeneration_ && amountBox_) {
        return;
    }
    shownGeneration_ = selectionGeneration_;
    QWidget *next = nullptr;
    const auto redrawDialog = [this] { afterAmountInputtedChanged(); };
    if (isLaterSelected_ || isDeliverySelected_) {
        // The later and delivery boxes come with their own payments.
        next = new TotalAmountLabel(amount_);
    } else if (selectedMultipleMethods_) {
        MixPaymentMethodsBox::Options options;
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
        next = new TotalAmountLabel(amount_);
    }
    next->setParent(amountArea_);
    replaceContent(amountArea_, amountBox_, next);
}

void PaymentDialog::rebuildPayArea()
{
    auto *content = new QWidget(payArea_);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    enterAction_ = nullptr;
    // The terminal payments bring their own buttons (selected terminal, a
    // type-4 method, cash with a terminal card part); all else pays here.
    TextPair caption = Texts::Payment::pay;
    std::function<void()> action = [this] { startDetached(onPay(), QStringLiteral("payment")); };
    if (isLaterSelected_ || isDeliverySelected_) {
        caption = Texts::Payment::postponedPayment;
        action = nullptr;
    }
    auto *button = new PayButton(action, tx(caption), canSend() ? AppColors::brand() : payGrey, content);
    button->setObjectName(QStringLiteral("paymentPayButton"));
    row->addWidget(button);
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
    resizeEvent(nullptr);
}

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
        if (!geometry().contains(mouse->position().toPoint()) && !isBlocking_ && !isLaterSelected_
            && !isDeliverySelected_ && !paying_) {
            closeDialog();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PaymentDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        redraw();
    } else if (event->type() == QEvent::ParentChange) {
        watchBarrier();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        resizeEvent(nullptr);
    }
    QWidget::changeEvent(event);
}

void PaymentDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        onCloseButton();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PaymentDialog::resizeEvent(QResizeEvent *event)
{
    if (event) {
        QWidget::resizeEvent(event);
    }
    if (!closeButton_) {
        return;
    }
    watchBarrier();
    const QSize size = closeButton_->size();
    const int x = layoutDirection() == Qt::RightToLeft ? 0 : width() - size.width();
    closeButton_->move(x, 0);
    closeButton_->raise();
}
