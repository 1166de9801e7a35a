#pragma once

#include "data/models/delivery_worker.h"
#include "data/models/payment_method.h"
#include "data/providers/synchronization/tavrix_device.h"
#include "l10n/text_pair.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class RestaurantOrderController;

// The one dialog in which the cashier collects (or pays out) money. It shows
// an amount, lets the cashier choose how it is paid and hands the chosen
// methods, with the amounts typed, to its opener's callbacks; it writes no
// records itself. Openers push it with AppNavigationHandler::pushDialog(dialog,
// false) and await its closing; the dialog closes itself after a successful
// payment, by its close button, by a tap outside (not while a card payment
// runs) or when the customer display settles the order.
//
// It works on copies of the catalogue's payment methods: what it (or a
// callback) writes never reaches the catalogue or another dialog, and a
// catalogue reload never changes an amount under an open dialog.
//
// A custom-usage dialog shows no success alert of its own: its opener runs
// the real operation after the dialog has closed and reports that result.
// A callback is kept alive until the task it returned has ended, so a
// coroutine lambda may keep what it captured.
//
// objectNames, for driving it as a user would:
//   "paymentDialog"                 the dialog
//   "paymentDialogTitle"            the title
//   "paymentDialogClose"            the close button
//   "paymentMethodTile_<id>"        one tile per payment method (catalogue id;
//                                   property "methodType" holds its type)
//   "paymentSplitCashCardTile"      "Split (Cash,Card)"
//   "paymentSplitMultipleTile"      "Split (Multiple methods)" (orders only):
//                                   opens the split bill page over the dialog
//   "numberKey_0" .. "numberKey_9", "numberKey_dot", "numberKey_delete"
//                                   the keypad (the hardware keyboard's digits,
//                                   ".", Delete/Backspace and Enter work too)
//   "paymentPayButton"              the pay button (property "color": the
//                                   brand colour while paying is possible,
//                                   grey otherwise; it can always be pressed)
//   "paymentTotalAmount"            the amount column; its red line
//                                   "paymentRemaining"
//   "paymentNearPayTile"            the terminal service's method (type 4)
//   "paymentTerminalTile_<id>"      one tile per payment-terminal station
//                                   (its appUniqueId)
//   "nearPayButtons"                their pay buttons (see NearPayButtons)
//   "paymentLaterTile", "paymentDeliveryTile"
//                                   "Later" and "Delivery" (takeaway orders)
//   "laterPaymentBox", "deliveryPaymentBox"
//                                   their amount boxes
//   "cashPaymentBox", "mixPaymentMethodsBox"
//                                   the amount boxes; their fields
//                                   "paymentFieldCash" (cash box),
//                                   "paymentField_0" / "paymentField_1" (mixed),
//                                   each with "paymentFieldCell",
//                                   "paymentFieldText", "paymentCashRemaining"
class PaymentDialog : public QWidget
{
    Q_OBJECT

public:
    using OnMultipleMethods = std::function<QCoro::Task<bool>(QList<PaymentMethod> multipleMethods)>;
    using OnSinglePayMethod = std::function<QCoro::Task<bool>(PaymentMethod singlePayMethodPayment)>;

    // Collects the amount to pay of an order; its callbacks complete the
    // order's payment.
    static PaymentDialog *forOrder(const std::shared_ptr<RestaurantOrderController> &orderController,
        double amount, QWidget *parent = nullptr);
    // Collects any other amount; the opener decides what the chosen methods
    // mean (collect-only openers just keep them and answer true).
    static PaymentDialog *forCustomUsage(TextPair title, double amount, QString operationUuid,
        OnMultipleMethods onMultipleMethods, OnSinglePayMethod onSinglePayMethod,
        OnSinglePayMethod onNearPayPaid, bool isMoneyOut, QWidget *parent = nullptr);

    // Completes the order's payment with the methods behind the wait page;
    // on success the menu goes back to its categories. The wait page's
    // answer, false when there is none.
    static QCoro::Task<bool> onCompletePayment(
        QList<PaymentMethod> methods, std::shared_ptr<RestaurantOrderController> orderController);

    ~PaymentDialog() override;

    TextPair title() const { return title_; }
    double amount() const { return amount_; }
    QString operationUuid() const { return operationUuid_; }
    bool isMoneyOut() const { return isMoneyOut_; }

    double fullAmount() const { return amount_; }
    std::shared_ptr<RestaurantOrderController> orderUsed() const { return orderController_; }
    QString nearPayCustomerReferenceNumber() const { return operationUuid_; }
    bool isPaymentForAnOrder() const { return orderController_ != nullptr; }
    bool isTakeoutOrder() const;
    bool isDeliveryOrder() const;
    bool canSend() const;

    // Card payments through the terminal service: the paired customer
    // display or a payment-terminal station charges the card (this station
    // has no terminal of its own).
    bool isNearPayActivatedFromSettings() const;
    bool isNearPayAvailableOnThisDeviceOrClientDevice() const;
    bool isTherePaymentTerminalsAvailable() const;

    // The state.
    std::optional<double> cashInDrawer() const { return cashInDrawer_; }
    bool isBlocking() const { return isBlocking_; }
    const QList<PaymentMethod> &availableMethods() const { return availableMethods_; }
    const std::optional<PaymentMethod> &nearPayMethod() const { return nearPayMethod_; }
    std::shared_ptr<PaymentMethod> selectedMethod() const { return selectedMethod_; }
    const std::optional<QList<std::shared_ptr<PaymentMethod>>> &selectedMultipleMethods() const
    {
        return selectedMultipleMethods_;
    }
    const std::optional<TavrixDevice> &selectedTerminal() const { return selectedTerminal_; }
    const QList<TavrixDevice> &paymentTerminals() const { return paymentTerminals_; }
    bool isLaterSelected() const { return isLaterSelected_; }
    bool isDeliverySelected() const { return isDeliverySelected_; }
    bool useNearPayPaymentForCardInMultipleMethods() const
    {
        return useNearPayPaymentForCardInMultipleMethods_;
    }
    const std::optional<DeliveryWorker> &selectedDeliveryWorker() const { return selectedDeliveryWorker_; }

    // What the boxes and buttons call.
    void afterAmountInputtedChanged();
    void changeBlockingState(bool blocking);
    void afterPaymentSuccess();
    void afterPaymentFailure();

    // Reactions to the tiles; each does nothing while a card payment runs.
    void changeSelectedMethod(const PaymentMethod &method);
    void changeSelectedTerminal(const TavrixDevice &device);
    void onSelectMultipleMethods();
    void onSelectLaterPayment();
    void onSelectDeliveryPayment();
    void onSelectSplitReceipt();
    void onCloseButton();
    void setUseNearPayPaymentForCardInMultipleMethods(bool value);
    void setSelectedDeliveryWorker(std::optional<DeliveryWorker> worker);

    // "Postponed payment" with "Delivery": refused without a driver.
    void onPayWithDelivery();

    // The card payments through the terminal service; each blocks the
    // dialog for at most the block period while it runs.
    QCoro::Task<> onPayUsingNearPayThisDeviceOrClientDevice(bool onClient);
    QCoro::Task<> onPayOnPaymentTerminal(TavrixDevice terminal);
    QCoro::Task<> onPayForMultipleMethodsWithNearPay(bool onClient);
    static std::chrono::milliseconds nearPayBlockPeriod();

    // The pay button: hands the selection to the callbacks when it can be
    // paid; otherwise nothing.
    QCoro::Task<> onPay();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit PaymentDialog(QWidget *parent);

    void startState();
    QCoro::Task<> fetchCashInDrawer();
    void computeDependencies();
    void checkSettledByCustomerDisplay();
    void _resetMethodSelected();
    // Clears the selection and makes the one `choose` sets; refused while a
    // card payment runs.
    void replaceSelection(const std::function<void()> &choose);
    void selectionChanged();
    void redraw();
    void rebuildSections();
    void rebuildAmountArea();
    void rebuildPayArea();
    void applySizes();
    void closeDialog();
    void onEnter();
    void watchBarrier();
    bool isLaterOffered() const;
    bool isDeliveryOffered() const;
    bool _isClientDeviceHasNearPay() const;
    bool isThisStationWithNearPay() const;
    // Refuses (with a message) while a card request of this payment is out.
    bool refusedWhileCardOutstanding() const;
    void blockForNearPay();
    bool rebuildNearPayButtons();

    TextPair title_;
    double amount_ = 0;
    QString operationUuid_;
    std::shared_ptr<RestaurantOrderController> orderController_;
    OnMultipleMethods onMultipleMethods_;
    OnSinglePayMethod onSinglePayMethod_;
    OnSinglePayMethod onNearPayPaid_;
    bool isMoneyOut_ = false;

    std::optional<double> cashInDrawer_;
    std::optional<DeliveryWorker> selectedDeliveryWorker_;
    bool isBlocking_ = false;
    QList<PaymentMethod> availableMethods_;
    std::optional<PaymentMethod> nearPayMethod_;
    std::shared_ptr<PaymentMethod> selectedMethod_;
    std::optional<QList<std::shared_ptr<PaymentMethod>>> selectedMultipleMethods_;
    bool useNearPayPaymentForCardInMultipleMethods_ = true;
    QList<TavrixDevice> paymentTerminals_;
    std::optional<TavrixDevice> selectedTerminal_;
    bool isLaterSelected_ = false;
    bool isDeliverySelected_ = false;

    // A payment handed to a callback and not answered yet.
    bool paying_ = false;
    bool closing_ = false;
    bool settledCheckPending_ = false;
    int nearPayBlock_ = 0;
    // Bumped by every selection: the amount box starts afresh only then.
    int selectionGeneration_ = 0;
    int shownGeneration_ = -1;
    std::function<void()> enterAction_;
    // What the method tiles show, selection aside; see rebuildSections.
    QString sectionsSignature_;
    QPointer<QWidget> barrier_;

    QWidget *leftColumn_ = nullptr;
    QScrollArea *sectionsScroll_ = nullptr;
    QWidget *sections_ = nullptr;
    QWidget *rightColumn_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QWidget *amountArea_ = nullptr;
    QWidget *amountBox_ = nullptr;
    QWidget *payArea_ = nullptr;
    QWidget *payContent_ = nullptr;
    QWidget *keypad_ = nullptr;
    QWidget *closeButton_ = nullptr;
};
