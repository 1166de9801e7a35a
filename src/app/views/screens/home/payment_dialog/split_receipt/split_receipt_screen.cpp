/*
 * Runs the split page, where the amount is divided among people, adjusted by keypad and sent as a
 * list of payments. m_people holds the state, and the cards are views of it matched by index.
 * Input handlers change the people or the selection and then call redraw(), which brings cards,
 * remainder and buttons into line. Each person is either auto-filled or typed, and that flag
 * decides whether the next key replaces the amount. Confirming goes through onPay() to pay(),
 * which hands the payments to the callback and leaves the page only on success.
 */
#include "views/screens/home/payment_dialog/split_receipt/split_receipt_screen.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/payment_method.h"
#include "data/models/restaurant_order.h"
#include "data/models/table.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/payment_texts.h"
#include "l10n/texts/split_receipt_texts.h"
#include "logic/money_format.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/payment_dialog/split_receipt/payment_method_in_multi_payment.h"
#include "views/screens/home/payment_dialog/split_receipt/split_person_box.h"
#include "views/widgets/numbers_form/numbers_form.h"
#include "views/widgets/riyal_money_label_with_amount.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr QRgb remainingColor = 0xFFE84242;
// The 800 shade of yellow.
constexpr QRgb excessColor = 0xFFF9A825;

QString compact(double amount)
{
    return MoneyFormat::moneyDecimalPlacesHandler(amount, false);
}

QPushButton *iconButton(const AppImageIcon &icon, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    const int side = DesignUnits::ri(20);
    button->setIcon(QIcon(icon.pixmap(QSize(side, side))));
    button->setIconSize(QSize(side, side));
    button->setFont(AppTextStyle::textStyle15());
    return button;
}
} // namespace

// Builds the widgets first and adds people last, because adding the second person already calls
// redraw(), which uses the labels, the grid and the buttons made here.
SplitReceiptScreen::SplitReceiptScreen(std::shared_ptr<RestaurantOrderController> orderController,
    double amount, SplitReceipt::OnMultipleMethods onMultipleMethods, QWidget *parent)
    : QWidget(parent)
    , m_order(std::move(orderController))
    , m_amount(amount)
    , m_onMultipleMethods(std::move(onMultipleMethods))
{
    setObjectName(QStringLiteral("splitReceiptScreen"));
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, AppColors::background());
    setPalette(ground);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(
        DesignUnits::wi(20), DesignUnits::hi(16), DesignUnits::wi(20), DesignUnits::hi(16));
    page->setSpacing(DesignUnits::hi(14));

    auto *top = new QHBoxLayout;
    m_back = iconButton(AppIcons::backArrow(), QStringLiteral("splitReturn"), this);
    m_back->setFlat(true);
    connect(m_back, &QPushButton::clicked, this, [] { AppNavigationHandler::popPage(); });
    top->addWidget(m_back);
    top->addStretch(1);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("splitTitle"));
    m_title->setFont(AppTextStyle::createTextStyle(22));
    top->addWidget(m_title);
    top->addStretch(1);
    m_tableChip = new QWidget(this);
    m_tableChip->setObjectName(QStringLiteral("splitTableChip"));
    auto *chipRow = new QHBoxLayout(m_tableChip);
    auto *tableIcon = new QLabel(m_tableChip);
    tableIcon->setPixmap(AppIcons::tables().pixmap(QSize(DesignUnits::ri(20), DesignUnits::ri(20))));
    chipRow->addWidget(tableIcon);
    m_tableNumber = new QLabel(m_tableChip);
    m_tableNumber->setObjectName(QStringLiteral("splitTableNumber"));
    m_tableNumber->setFont(AppTextStyle::textStyle15());
    chipRow->addWidget(m_tableNumber);
    // The chip stays hidden unless the order's table is found below.
    m_tableChip->hide();
    top->addWidget(m_tableChip);
    page->addLayout(top);

    auto *body = new QHBoxLayout;
    body->setSpacing(DesignUnits::wi(20));
    auto *left = new QVBoxLayout;
    left->setSpacing(DesignUnits::hi(12));
    auto *totalCard = new QFrame(this);
    totalCard->setObjectName(QStringLiteral("splitTotalCard"));
    totalCard->setStyleSheet(
        QStringLiteral("#splitTotalCard{background:white;border-radius:%1px;}").arg(DesignUnits::ri(12)));
    auto *totalColumn = new QVBoxLayout(totalCard);
    m_totalCaption = new QLabel(totalCard);
    m_totalCaption->setFont(AppTextStyle::textStyle15());
    totalColumn->addWidget(m_totalCaption);
    RiyalMoneyLabelWithAmount::Options total;
    total.amount = m_amount;
    total.textStyle = AppTextStyle::createTextStyle(24);
    total.shortForm = true;
    auto *totalAmount = new RiyalMoneyLabelWithAmount(total, totalCard);
    totalAmount->setObjectName(QStringLiteral("splitTotal"));
    totalColumn->addWidget(totalAmount);
    left->addWidget(totalCard);

    auto *peopleRow = new QHBoxLayout;
    m_peopleCaption = new QLabel(this);
    m_peopleCaption->setFont(AppTextStyle::textStyle15());
    peopleRow->addWidget(m_peopleCaption, 1);
    auto *minus = iconButton(AppIcons::minus(), QStringLiteral("splitPeopleMinus"), this);
    minus->setStyleSheet(QStringLiteral("QPushButton{background:%1;border-radius:%2px;padding:%3px;}")
                             .arg(AppColors::lightBrand().name())
                             .arg(DesignUnits::ri(8))
                             .arg(DesignUnits::ri(6)));
    connect(minus, &QPushButton::clicked, this, [this] { onPeopleMinus(); });
    peopleRow->addWidget(minus);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("splitPeopleCount"));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setMinimumWidth(DesignUnits::wi(40));
    m_count->setFont(AppTextStyle::createTextStyle(20));
    peopleRow->addWidget(m_count);
    auto *plus = new QPushButton(this);
    plus->setObjectName(QStringLiteral("splitPeoplePlus"));
    plus->setIcon(
        QIcon(AppIcons::plus().pixmap(QSize(DesignUnits::ri(20), DesignUnits::ri(20)), AppColors::white())));
    plus->setStyleSheet(QStringLiteral("QPushButton{background:%1;border-radius:%2px;padding:%3px;}")
                            .arg(AppColors::brand().name())
                            .arg(DesignUnits::ri(8))
                            .arg(DesignUnits::ri(6)));
    connect(plus, &QPushButton::clicked, this, [this] { onPeoplePlus(); });
    peopleRow->addWidget(plus);
    left->addLayout(peopleRow);

    NumbersForm::Options keys;
    keys.edgeType = NumbersFormButtonsEdgeType::allRounded;
    keys.onDigit = [this](int digit) { onNumberButton(digit); };
    keys.onDot = [this] { onDotButton(); };
    keys.onDelete = [this] { onDeleteButton(); };
    // Enter on the keypad and the confirm button share onPay(), so both meet the same checks.
    keys.onEnter = [this] { onPay(); };
    // Plus and minus keys change the number of people through the same handlers as the buttons, so
    // the limits hold for them too.
    keys.onRawKey = [this](const QKeyEvent &event) {
        if (event.text() == QLatin1String("+")) {
            onPeoplePlus();
        } else if (event.text() == QLatin1String("-")) {
            onPeopleMinus();
        }
    };
    left->addWidget(new NumbersForm(keys, this), 1);

    m_confirm = iconButton(AppIcons::check(), QStringLiteral("splitConfirm"), this);
    m_confirm->setMinimumHeight(DesignUnits::hi(56));
    connect(m_confirm, &QPushButton::clicked, this, [this] { onPay(); });
    left->addWidget(m_confirm);
    auto *leftBox = new QWidget(this);
    leftBox->setLayout(left);
    // As wide as the keypad, which keeps its own width.
    leftBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    body->addWidget(leftBox);

    auto *right = new QVBoxLayout;
    auto *header = new QHBoxLayout;
    m_amongPeople = new QLabel(this);
    m_amongPeople->setFont(AppTextStyle::textStyle17());
    header->addWidget(m_amongPeople);
    header->addStretch(1);
    m_remaining = new QLabel(this);
    m_remaining->setObjectName(QStringLiteral("splitRemaining"));
    m_remaining->setFont(AppTextStyle::textStyle15());
    header->addWidget(m_remaining);
    m_reSplit = iconButton(AppIcons::moreSyncData(), QStringLiteral("splitResplit"), this);
    m_reSplit->setFlat(true);
    // Dividing again overwrites every typed amount and makes all people auto-filled once more.
    connect(m_reSplit, &QPushButton::clicked, this, [this] {
        divideAmountOnPeopleEqually();
        redraw();
    });
    header->addWidget(m_reSplit);
    right->addLayout(header);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("splitPeople"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *cardsBox = new QWidget(scroll);
    m_cards = new QGridLayout(cardsBox);
    m_cards->setSpacing(DesignUnits::ri(12));
    m_cards->setAlignment(Qt::AlignTop);
    scroll->setWidget(cardsBox);
    right->addWidget(scroll, 1);
    body->addLayout(right, 1);
    page->addLayout(body, 1);

    // The page also works without an order, or with one that has no table; it then shows no table
    // number.
    if (m_order) {
        const auto tableId = m_order->restaurantOrder().table_id;
        for (const auto &table :
            AppNavigationHandler::getBuildContext().read<RestaurantProvider>().tables()) {
            if (tableId && table->id == tableId) {
                m_tableNumber->setText(QString::number(table->disk_no.value_or(0)));
                m_tableChip->show();
                break;
            }
        }
    }

    // The methods must be read before the first person is added, since a new person starts with
    // the first method in the list.
    readPaymentMethods();
    // A change of the restaurant's data re-reads the methods; people keep the
    // method objects they hold.
    connect(&AppNavigationHandler::getBuildContext().read<RestaurantProvider>(), &RestaurantProvider::changed,
        this, [this] {
            readPaymentMethods();
            redraw();
        });
    // The page opens with two people. The first is added without dividing or drawing; the second
    // call divides among both and draws once, so 100 starts as 50 and 50.
    onPeoplePlus(false, false);
    onPeoplePlus(true, true);
    retranslate();
}

// Defined here, where the person type is complete, because destroying the unique pointers in
// m_people needs it. The cards are deleted afterwards by the QWidget base, so a card's destructor
// must not touch its person.
SplitReceiptScreen::~SplitReceiptScreen() = default;

// Rebuilds the offered list from the provider, leaving out null entries and methods of type 4. It
// doesn't draw, so a caller on a live page has to redraw afterwards.
void SplitReceiptScreen::readPaymentMethods()
{
    m_paymentMethods.clear();
    for (const auto &method :
        AppNavigationHandler::getBuildContext().read<RestaurantProvider>().paymentMethods()) {
        if (method && method->type != 4) {
            m_paymentMethods.append(method);
        }
    }
}

// An empty or unreadable amount counts as 0. Rounding the sum removes the small binary errors that
// adding values such as 33.34 and 33.33 can leave.
double SplitReceiptScreen::peopleDivisionsSum() const
{
    double sum = 0.0;
    for (const auto &person : m_people) {
        sum += person->amountOfThisItem().value_or(0);
    }
    return moneyRoundedToTowDecimals(sum);
}

// Tells whether nobody's amount has been typed since the last division; it looks at the flags and
// not at the amounts, so typing the same number again still counts as a change.
bool SplitReceiptScreen::wasTheAmountDividedEqually() const
{
    for (const auto &person : m_people) {
        if (!person->isAutoFilled) {
            return false;
        }
    }
    return true;
}

// Every person must have a method and an amount above zero, and the sum must match the total to
// the hundredth. For a total of 100, shares of 100 and 0 add up but are refused, because the
// second person pays nothing.
bool SplitReceiptScreen::canSend() const
{
    if (m_people.empty()) {
        return false;
    }
    for (const auto &person : m_people) {
        if (!person->isReady()) {
            return false;
        }
    }
    return SplitReceipt::sameMoney(peopleDivisionsSum(), m_amount);
}

// Adds a person at the end unless the maximum is reached. With reCalculateAmounts all amounts are
// divided anew, so typed ones are lost; without it the new person's amount stays empty. notify is
// off only while the page is being set up.
void SplitReceiptScreen::onPeoplePlus(bool notify, bool reCalculateAmounts)
{
    if (peopleCount() >= maxPeople) {
        return;
    }
    // The person shares the list's method object. With no methods available the pointer is null,
    // and canSend() stays false until one is chosen.
    m_people.push_back(std::make_unique<PaymentMethodInMultiPayment>(
        m_paymentMethods.isEmpty() ? nullptr : m_paymentMethods.first()));
    if (reCalculateAmounts) {
        divideAmountOnPeopleEqually();
    }
    if (notify) {
        redraw();
    }
}

// Removes the last person, whoever is selected, and divides the whole amount among the rest,
// overwriting typed amounts.
void SplitReceiptScreen::onPeopleMinus()
{
    if (peopleCount() <= minPeople) {
        return;
    }
    // The selection must be dropped before the person is destroyed, or the next key would write
    // through a dangling pointer.
    if (m_selected == m_people.back().get()) {
        m_selected = nullptr;
    }
    m_people.pop_back();
    divideAmountOnPeopleEqually();
    // Until this call the last card still points to the removed person; redraw() deletes that card
    // before it updates the others.
    redraw();
}

// Replaces every amount, typed or not, with its equal share and marks it auto-filled. Person 1
// takes the rounding difference, being first in the list of shares. It doesn't draw; callers do
// that.
void SplitReceiptScreen::divideAmountOnPeopleEqually()
{
    const QList<double> shares = SplitReceipt::equalDivision(m_amount, peopleCount());
    for (int index = 0; index < peopleCount(); ++index) {
        m_people[index]->amountBuilder.addDoubleInputAfterClear(shares[index]);
        m_people[index]->isAutoFilled = true;
    }
}

// The common path of all keypad edits; keys do nothing while nobody is selected. If the person has
// a divided 33.34, pressing 5 gives 5, and a following 0 gives 50, because the first key turned
// isAutoFilled off. Other people's amounts stay as they are, and the difference appears as
// remaining or excess.
void SplitReceiptScreen::editSelected(const std::function<void(PaymentMethodInMultiPayment &)> &edit)
{
    if (!m_selected) {
        return;
    }
    // The first key replaces the divided amount instead of extending it.
    if (m_selected->isAutoFilled) {
        m_selected->amountBuilder.clear();
    }
    edit(*m_selected);
    m_selected->isAutoFilled = false;
    redraw();
}

void SplitReceiptScreen::onNumberButton(int digit)
{
    editSelected(
        [digit](PaymentMethodInMultiPayment &person) { person.amountBuilder.addInputNumber(digit); });
}

void SplitReceiptScreen::onDotButton()
{
    editSelected([](PaymentMethodInMultiPayment &person) { person.amountBuilder.addDot(); });
}

void SplitReceiptScreen::onDeleteButton()
{
    // On a divided amount the whole number goes, not just its last digit, since editSelected()
    // clears it before the delete is applied.
    editSelected([](PaymentMethodInMultiPayment &person) { person.amountBuilder.deleteCharacter(); });
}

// Pressing the selected person again keeps the selection. Selecting alone leaves the amount
// auto-filled, so it is replaced only when a key follows.
void SplitReceiptScreen::onPerson(PaymentMethodInMultiPayment *person)
{
    if (m_selected == person) {
        return;
    }
    m_selected = person;
    redraw();
}

// Works for any person without selecting them. The redraw happens inside the button's click, which
// is fine because m_paymentMethods is unchanged here and the card therefore keeps its buttons.
void SplitReceiptScreen::onChangePersonsMethod(
    const std::shared_ptr<PaymentMethod> &method, PaymentMethodInMultiPayment *person)
{
    person->paymentMethod = method;
    redraw();
}

// While a payment is being recorded further presses are ignored, so the same split isn't sent
// twice. An invalid split gets an alert and leaves everything as typed.
void SplitReceiptScreen::onPay()
{
    if (m_paying) {
        return;
    }
    if (!canSend()) {
        AppFeedbackHandler::showFailAlert(tx(Texts::SplitReceipt::notEqual), true);
        return;
    }
    TaskScope::of(this).start(pay(), QStringLiteral("split payment"));
}

// Copies what it needs before waiting, since the page may be closed while the payments are being
// recorded.
QCoro::Task<> SplitReceiptScreen::pay()
{
    QList<const PaymentMethodInMultiPayment *> people;
    for (const auto &person : m_people) {
        people.append(person.get());
    }
    // The payments are built by value before the wait, so later edits to the people don't alter
    // what is sent.
    const QList<PaymentMethod> payments = SplitReceipt::paymentsOf(people);
    // This copy lives in the coroutine's frame. If the page is destroyed during the wait, its
    // member goes too, and a callback that is itself a coroutine could lose its captures.
    const auto callback = m_onMultipleMethods;
    QPointer<SplitReceiptScreen> self(this);
    // Set before the callback starts, so that onPay() already refuses a second press while the
    // first is waiting.
    m_paying = true;
    bool paid = false;
    // With no callback nothing is recorded; paid stays false and the failure alert is shown.
    if (callback) {
        auto recording = callback(payments);
        paid = co_await std::move(recording);
    }
    // If the page is gone no member may be touched, and the pops below would take away other
    // pages.
    if (!self) {
        co_return;
    }
    // Cleared on failure too, so the user can try again with the same people and amounts.
    m_paying = false;
    if (!paid) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Payment::paymentFailed));
        co_return;
    }
    AppFeedbackHandler::showSuccessAlert(tx(Texts::Payment::paymentSucceeded));
    // This page, then the payment dialog under it.
    AppNavigationHandler::popPage();
    AppNavigationHandler::popPage();
}

void SplitReceiptScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

// Sets the fixed texts again and ends with redraw(), because the remainder line, the method names
// and the marker on person 1 also depend on the language.
void SplitReceiptScreen::retranslate()
{
    // The picture points left; the arrow points to the start side.
    const int side = DesignUnits::ri(20);
    QPixmap arrow = AppIcons::backArrow().pixmap(QSize(side, side));
    if (!AppLocalizations::of().isEnglish()) {
        // Flips the picture left to right for the language that isn't English.
        arrow = QPixmap::fromImage(arrow.toImage().mirrored(true, false));
    }
    m_back->setIcon(QIcon(arrow));
    m_back->setText(tx(Texts::SplitReceipt::back));
    m_title->setText(tx(Texts::SplitReceipt::title));
    m_totalCaption->setText(tx(Texts::SplitReceipt::receiptTotal));
    m_peopleCaption->setText(tx(Texts::SplitReceipt::peopleCount));
    m_confirm->setText(tx(Texts::SplitReceipt::confirmSplit));
    m_amongPeople->setText(tx(Texts::SplitReceipt::amongPeople));
    m_reSplit->setText(tx(Texts::SplitReceipt::reSplit));
    redraw();
}

// Derives everything visible from the people, the selection and the method list, so it has to
// follow every change to them. It changes none of these and can be called repeatedly.
void SplitReceiptScreen::redraw()
{
    m_count->setText(QString::number(peopleCount()));
    // The cards follow the people: new ones at the end, removed ones from it.
    while (m_boxes.size() > peopleCount()) {
        // Taking from the end keeps each remaining card at the index of its own person.
        delete m_boxes.takeLast();
    }
    while (m_boxes.size() < peopleCount()) {
        const int index = int(m_boxes.size());
        SplitPersonBox::Callbacks callbacks;
        callbacks.onPerson = [this](PaymentMethodInMultiPayment *person) { onPerson(person); };
        callbacks.onMethod
            = [this](const std::shared_ptr<PaymentMethod> &method, PaymentMethodInMultiPayment *person) {
                  onChangePersonsMethod(method, person);
              };
        // The card may keep this plain pointer because people are held by unique pointer, so their
        // addresses stay the same when more are added.
        auto *box = new SplitPersonBox(index + 1, m_people[index].get(), callbacks, m_cards->parentWidget());
        // Two cards per row, filled in order: person 3 has index 2 and goes to row 1, column 0.
        m_cards->addWidget(box, index / 2, index % 2);
        m_boxes.append(box);
    }
    // Only person 1 can get the marker, and only while their amount is auto-filled. For 100 among
    // 3 it appears, as 33.34 differs from 33.33; for 100 between 2 it doesn't. It also appears
    // when person 2 types a different amount. The count is checked first so that index 1 exists.
    const bool firstUnlike = peopleCount() >= 2 && m_people[0]->isAutoFilled
        && m_people[0]->amountOfThisItem() != m_people[1]->amountOfThisItem();
    for (int index = 0; index < peopleCount(); ++index) {
        // The buttons must exist before show(), which styles them.
        m_boxes[index]->setMethods(m_paymentMethods);
        m_boxes[index]->show(m_people[index].get() == m_selected, index == 0 && firstUnlike);
    }

    // Positive means money is still missing, negative that too much was entered: with a total of
    // 100, typed shares of 50 and 40 leave 10, while 50 and 60 give -10, shown as an excess of 10.
    const double remaining = m_amount - peopleDivisionsSum();
    const bool settled = SplitReceipt::sameMoney(remaining, 0);
    if (settled) {
        m_remaining->clear();
        m_remaining->hide();
    } else {
        const bool missing = remaining > 0;
        m_remaining->setText(
            tx(missing ? Texts::SplitReceipt::remainingAmount : Texts::SplitReceipt::excessAmount)
            + QStringLiteral(": ") + compact(std::abs(remaining)));
        m_remaining->setStyleSheet(QStringLiteral("color: %1;")
                                       .arg(QColor::fromRgba(missing ? remainingColor : excessColor).name()));
        m_remaining->show();
    }
    // Offered only when someone has typed an amount and the sum is off; typed amounts that add up
    // to the total need no new division.
    m_reSplit->setVisible(!wasTheAmountDividedEqually() && !settled);

    // Readiness changes only the colour and the property. The button stays enabled, so a press on
    // an unfinished split reaches onPay() and gets the alert explaining why.
    const bool ready = canSend();
    m_confirm->setProperty("ready", ready);
    m_confirm->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:white;border-radius:%2px;padding:0 12px;}")
            .arg(ready ? AppColors::brand().name() : AppColors::grey().name())
            .arg(DesignUnits::ri(12)));
}
