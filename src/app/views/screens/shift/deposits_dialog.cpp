/*
 * Takes the cash amount at the opening or closing of a shift. Keypad input builds up the amount in
 * NumbersBox, which hands the parsed value to DepositsDialog::submit; that opens
 * DepositConfirmDialog and, on a yes, pops the page and calls the result callback. Any other
 * answer leaves the page open with the typed amount, and the box's close button pops the page
 * without calling the callback. The page reapplies its sizes when DesignUnits reports a change and
 * its texts on a language change.
 */
#include "views/screens/shift/deposits_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/authorization/authorization_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/shift_texts.h"
#include "logic/string_double_builder.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_gradients.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/icon_label_button.h"
#include "views/widgets/keyboard_listener_support.h"
#include "views/widgets/numbers_form/numbers_form.h"
#include "views/widgets/riyal_money_label_with_amount.h"
#include "views/widgets/riyal_money_label_with_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr QRgb darkBlue = 0xFF373873;
constexpr QRgb darkBlueEnd = 0xFF5B5CA8;

// The radius is given in design units and scaled here, so callers pass the plain value, such as
// 12. The border is at least 1 pixel wide at small scales.
QString buttonSheet(bool filled, double radius)
{
    const QString navy = QColor::fromRgba(darkBlue).name();
    return QStringLiteral(
        "QPushButton { background: %1; color: %2; border: %3px solid %4; border-radius: %5px; }")
        .arg(filled ? navy : QStringLiteral("white"), filled ? QStringLiteral("white") : navy)
        .arg(std::max(1, DesignUnits::ri(1)))
        .arg(navy)
        .arg(DesignUnits::ri(radius));
}

// Gives the name for the greeting, or an empty string when there is no build context, no logged-in
// user or no first name. The greeting then consists of the hello text alone, so the page can be
// built without a session.
QString firstName()
{
    if (!AppNavigationHandler::hasBuildContext()) {
        return {};
    }
    const auto &auth = AppNavigationHandler::getBuildContext().read<AuthorizationProvider>().auth();
    if (!auth || !auth->user) {
        return {};
    }
    return auth->user->first_name.value_or(QString());
}

// The question before the amount is taken: Yes closes with true, Edit (and
// the close button) with false.
class DepositConfirmDialog : public QWidget
{
public:
    // Builds the content inside a keyboard listener that fills the card, and keeps pointers to the
    // parts that applySizes styles. The amount is shown as given and is not stored as a number:
    // the answer popped is a plain bool, and the caller still holds the amount.
    explicit DepositConfirmDialog(double amount)
    {
        setObjectName(QStringLiteral("depositConfirmDialog"));
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        m_column = column;
        RiyalMoneyLabelWithAmount::Options look;
        look.amount = amount;
        QFont big = AppTextStyle::createTextStyle(40);
        big.setWeight(QFont::Bold);
        look.textStyle = big;
        look.textColor = QColor::fromRgba(darkBlue);
        look.iconColor = QColor::fromRgba(darkBlue);
        look.shortForm = true;
        m_amount = new RiyalMoneyLabelWithAmount(look);
        m_amount->setObjectName(QStringLiteral("depositConfirmAmount"));
        column->addStretch(1);
        column->addWidget(m_amount, 0, Qt::AlignHCenter);
        m_question = new QLabel(tx(Texts::Shift::sureAboutDeposit));
        m_question->setObjectName(QStringLiteral("depositConfirmQuestion"));
        m_question->setAlignment(Qt::AlignCenter);
        m_question->setWordWrap(true);
        column->addWidget(m_question);
        column->addStretch(1);
        auto *buttons = new QHBoxLayout;
        m_buttons = buttons;
        buttons->addStretch(1);
        m_yes = new IconLabelButton(AppIcons::check());
        m_yes->setLabel(tx(Texts::Shift::yes));
        m_yes->setObjectName(QStringLiteral("depositConfirmYes"));
        m_edit = new IconLabelButton(AppIcons::edit());
        m_edit->setLabel(tx(Texts::Shift::edit));
        m_edit->setObjectName(QStringLiteral("depositConfirmEdit"));
        for (IconLabelButton *button : {m_yes, m_edit}) {
            button->setCursor(Qt::PointingHandCursor);
            button->setFocusPolicy(Qt::NoFocus);
            buttons->addWidget(button);
        }
        buttons->addStretch(1);
        column->addLayout(buttons);
        connect(m_yes, &QPushButton::clicked, this, [] { AppNavigationHandler::popPage(QVariant(true)); });
        connect(m_edit, &QPushButton::clicked, this, [] { AppNavigationHandler::popPage(QVariant(false)); });

        // The keys mirror the buttons: Enter answers like Yes, and delete answers like Edit, which
        // takes the user back to the keypad.
        KeyboardListenerSupport::Callbacks keys;
        keys.onEnter = [] { AppNavigationHandler::popPage(QVariant(true)); };
        keys.onDelete = [] { AppNavigationHandler::popPage(QVariant(false)); };
        auto *listener = new KeyboardListenerSupport(content, std::move(keys), this);
        auto *fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(listener);
        m_close = new ClosePageButton([] { AppNavigationHandler::popPage(QVariant(false)); }, this);
        m_close->setObjectName(QStringLiteral("depositConfirmClose"));
        // Comes last because it writes to the layouts, the question, both buttons and the close
        // button, which must all exist by then.
        applySizes();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), DesignUnits::r(12), DesignUnits::r(12));
        painter.fillPath(path, AppGradients::shiftGradientConfirm(QRectF(rect()), layoutDirection()));
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        placeClose();
    }

private:
    // Needed on both paths, sizing and resizing: the x position depends on the card's width and on
    // the button's own width, so the button is resized before it is moved. Raising keeps it above
    // the listener, which covers the whole card and would otherwise take its clicks.
    void placeClose()
    {
        m_close->resize(m_close->sizeHint());
        m_close->move(layoutDirection() == Qt::RightToLeft ? 0 : width() - m_close->width(), 0);
        m_close->raise();
    }

    // Fixes the card's size first, so that placeClose at the end works with the new width.
    void applySizes()
    {
        setFixedSize(DesignUnits::wi(520), DesignUnits::hi(340));
        m_column->setContentsMargins(
            DesignUnits::wi(24), DesignUnits::hi(40), DesignUnits::wi(24), DesignUnits::hi(28));
        m_column->setSpacing(DesignUnits::hi(16));
        QFont question = AppTextStyle::textStyle22();
        question.setWeight(QFont::Bold);
        m_question->setFont(question);
        m_question->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(darkBlue).name()));
        m_buttons->setSpacing(DesignUnits::wi(16));
        QFont label = AppTextStyle::textStyle20();
        label.setWeight(QFont::Bold);
        m_yes->setLook(label, Qt::white);
        m_edit->setLook(label, QColor::fromRgba(darkBlue));
        for (IconLabelButton *button : {m_yes, m_edit}) {
            button->setFixedSize(DesignUnits::wi(190), DesignUnits::hi(56));
            button->setIconSide(DesignUnits::r(22));
            // The Yes button gets the filled look, which goes with the white label set above; Edit
            // gets the white look with a dark label.
            button->setStyleSheet(buttonSheet(button == m_yes, 12));
        }
        placeClose();
    }

    QVBoxLayout *m_column;
    RiyalMoneyLabelWithAmount *m_amount;
    QLabel *m_question;
    QHBoxLayout *m_buttons;
    IconLabelButton *m_yes;
    IconLabelButton *m_edit;
    ClosePageButton *m_close;
};

// The keypad box: a white panel with a dark header band (title and close
// button), the amount typed so far and the keypad.
class NumbersBox : public QWidget
{
public:
    // Takes two callbacks: submit gets the parsed amount, and close goes straight to the close
    // button. The title text and the sizes are not set here, so the owner has to call applySizes
    // and retranslate after building the box, as DepositsDialog does.
    NumbersBox(std::function<void(double)> submit, std::function<void()> close)
        : m_submit(std::move(submit))
    {
        setObjectName(QStringLiteral("depositNumbersBox"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_column = column;
        m_header = new QWidget;
        m_header->setObjectName(QStringLiteral("depositHeader"));
        auto *headerRow = new QHBoxLayout(m_header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        m_title = new QLabel;
        m_title->setObjectName(QStringLiteral("depositTitle"));
        headerRow->addStretch(1);
        headerRow->addWidget(m_title);
        headerRow->addStretch(1);
        m_close = new ClosePageButton(std::move(close));
        m_close->setObjectName(QStringLiteral("depositClose"));
        headerRow->addWidget(m_close, 0, Qt::AlignTop);
        column->addWidget(m_header);

        RiyalMoneyLabelWithLabel::Options look;
        QFont amount = AppTextStyle::createTextStyle(32);
        amount.setWeight(QFont::Bold);
        look.textStyle = amount;
        look.textColor = QColor::fromRgba(darkBlue);
        look.iconColor = QColor::fromRgba(darkBlue);
        m_amountRoom = new QWidget;
        auto *amountRow = new QHBoxLayout(m_amountRoom);
        m_amount = new RiyalMoneyLabelWithLabel(look);
        m_amount->setObjectName(QStringLiteral("depositAmount"));
        amountRow->addWidget(m_amount, 0, Qt::AlignCenter);
        column->addWidget(m_amountRoom);

        // Each editing key changes the builder first and then redraws the label from it, so the
        // builder is the one place that holds the typed amount. Enter takes the same path as the
        // confirm button below the box.
        NumbersForm::Options keys;
        keys.onDigit = [this](int digit) {
            m_builder.addInputNumber(digit);
            showAmount();
        };
        keys.onDot = [this] {
            m_builder.addDot();
            showAmount();
        };
        keys.onDelete = [this] {
            m_builder.deleteCharacter();
            showAmount();
        };
        keys.onEnter = [this] { onNextButton(); };
        m_keypad = new NumbersForm(std::move(keys));
        m_keypad->setObjectName(QStringLiteral("depositKeypad"));
        column->addWidget(m_keypad, 0, Qt::AlignHCenter);
        showAmount();
    }

    // Public because the confirm button lies outside this box and calls it too. When the typed
    // text yields no number the press is ignored without a message; a zero that parses is passed
    // on like other values.
    void onNextButton()
    {
        const std::optional<double> amount = m_builder.asDouble();
        if (!amount) {
            return;
        }
        m_submit(*amount);
    }

    // The header height set here also decides how tall the painted band is, since paintEvent reads
    // it back.
    void applySizes()
    {
        m_header->setFixedHeight(DesignUnits::hi(64));
        QFont title = AppTextStyle::textStyle20();
        title.setWeight(QFont::Bold);
        m_title->setFont(title);
        m_title->setStyleSheet(QStringLiteral("color: white;"));
        m_close->setFixedSize(m_close->sizeHint());
        // The row keeps its height even while the amount label is hidden, so the keypad does not
        // jump when the first digit is typed.
        m_amountRoom->setFixedHeight(DesignUnits::hi(70));
        m_column->setSpacing(DesignUnits::hi(8));
        setFixedWidth(DesignUnits::wi(480));
    }

    void retranslate() { m_title->setText(tx(Texts::Shift::enterDepositAmount)); }

protected:
    // Paints the white panel first and the header band over it, both with the same corner radius
    // so that their top corners coincide.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = DesignUnits::r(16);
        QPainterPath panel;
        panel.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(panel, Qt::white);
        QLinearGradient band(0, 0, width(), 0);
        band.setColorAt(0, QColor::fromRgba(darkBlue));
        band.setColorAt(1, QColor::fromRgba(darkBlueEnd));
        QPainterPath header;
        // The band is drawn taller than the header by one radius and then clipped to the header's
        // height, which leaves round corners at the top and a straight lower edge. With a header
        // of 64 and a radius of 16 the shape is 80 high, and the clip cuts off the part from 64 to
        // 80 where the lower corners curve.
        header.addRoundedRect(QRectF(0, 0, width(), m_header->height() + radius), radius, radius);
        painter.save();
        painter.setClipRect(QRectF(0, 0, width(), m_header->height()));
        painter.fillPath(header, band);
        painter.restore();
    }

private:
    // An empty text hides the whole label rather than only its text, so no currency sign stands
    // there without a number.
    void showAmount()
    {
        const QString text = m_builder.asString();
        m_amount->setLabel(text);
        m_amount->setVisible(!text.isEmpty());
    }

    std::function<void(double)> m_submit;
    StringDoubleBuilder m_builder;
    QVBoxLayout *m_column;
    QWidget *m_header;
    QLabel *m_title;
    ClosePageButton *m_close;
    QWidget *m_amountRoom;
    RiyalMoneyLabelWithLabel *m_amount;
    NumbersForm *m_keypad;
};

} // namespace

// Lays out the greeting beside the keypad box, then runs apply and m_retranslate once each to give
// the widgets their first sizes and texts. The box and the confirm button are local here and are
// reached later through the lambdas that captured them.
DepositsDialog::DepositsDialog(DepositsDialogType type, std::function<void(double)> onResult, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_onResult(std::move(onResult))
{
    setObjectName(QStringLiteral("depositsDialog"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *greeting = new QVBoxLayout;
    greeting->addStretch(1);
    m_logo = new AppAssetImageBox(AppImages::appLogoName(),
        AppAssetImageBox::Options {.width = DesignUnits::w(230), .height = DesignUnits::h(90)});
    greeting->addWidget(m_logo, 0, Qt::AlignHCenter);
    m_hello = new QLabel;
    m_hello->setObjectName(QStringLiteral("depositHello"));
    m_hello->setAlignment(Qt::AlignCenter);
    greeting->addWidget(m_hello);
    m_welcome = new QLabel;
    m_welcome->setObjectName(QStringLiteral("depositWelcome"));
    m_welcome->setAlignment(Qt::AlignCenter);
    greeting->addWidget(m_welcome);
    greeting->addStretch(1);
    // Stretch factors of 1, 2, 3 and 1 split the free width into sevenths where the minimum sizes
    // allow it: at 1400 pixels about 200, 400, 600 and 200.
    row->addStretch(1);
    row->addLayout(greeting, 2);

    auto *right = new QVBoxLayout;
    right->addStretch(1);
    // The close callback checks that the page still exists and is the current one before it pops.
    // popPage is called without naming a page, so a late click could otherwise close a different
    // one, such as the question on top.
    QPointer<DepositsDialog> self(this);
    auto *box = new NumbersBox([this](double amount) { submit(amount); },
        [self] {
            if (self && AppNavigationHandler::isCurrentPage(self)) {
                AppNavigationHandler::popPage();
            }
        });
    right->addWidget(box, 0, Qt::AlignHCenter);
    auto *confirm = new IconLabelButton(AppIcons::doubleCheck());
    confirm->setObjectName(QStringLiteral("depositConfirm"));
    confirm->setCursor(Qt::PointingHandCursor);
    confirm->setFocusPolicy(Qt::NoFocus);
    connect(confirm, &QPushButton::clicked, this, [box] { box->onNextButton(); });
    right->addWidget(confirm, 0, Qt::AlignHCenter);
    right->addStretch(1);
    row->addLayout(right, 3);
    row->addStretch(1);

    // Runs once now and again on each DesignUnits change, because fonts, fixed sizes and style
    // sheets hold scaled values that do not follow the scale by themselves. The connection uses
    // this dialog as its context, so it ends with the dialog.
    auto apply = [this, box, confirm] {
        box->applySizes();
        QFont hello = AppTextStyle::createTextStyle(30);
        hello.setWeight(QFont::Bold);
        m_hello->setFont(hello);
        m_welcome->setFont(AppTextStyle::textStyle24());
        for (QLabel *label : {m_hello, m_welcome}) {
            label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(darkBlue).name()));
        }
        QFont label = AppTextStyle::textStyle20();
        label.setWeight(QFont::Bold);
        confirm->setLook(label, Qt::white);
        confirm->setFixedSize(DesignUnits::wi(480), DesignUnits::hi(58));
        confirm->setIconSide(DesignUnits::r(24));
        confirm->setStyleSheet(buttonSheet(true, 12));
    };
    apply();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, apply);
    // Kept as a member so that changeEvent can reach the box and the confirm button, for which the
    // class has no fields.
    m_retranslate = [this, box, confirm] {
        box->retranslate();
        confirm->setLabel(tx(Texts::Shift::confirm));
        retranslate();
    };
    m_retranslate();
}

DepositsDialog::~DepositsDialog() = default;

// Opening a shift greets the user by name and shows the welcome line; closing one shows a single
// line and hides the other. The name is read again at each call, so it is the current user's.
void DepositsDialog::retranslate()
{
    if (m_type == DepositsDialogType::openingShift) {
        m_hello->setText(tx(Texts::Shift::hello) + firstName());
        m_welcome->setText(tx(Texts::Shift::welcome));
        m_welcome->show();
    } else {
        m_hello->setText(tx(Texts::Shift::happyDay));
        m_welcome->hide();
    }
}

// Puts the confirmation question in front of the amount. While one question is open further calls
// are dropped, so pressing Enter and the confirm button in quick succession does not stack two
// questions.
void DepositsDialog::submit(double amount)
{
    if (m_asking) {
        return;
    }
    // Set before the task starts, because a QCoro task runs at once up to its first suspension.
    m_asking = true;
    // The pointer and the amount are passed as parameters, not captured: parameters are copied
    // into the coroutine's frame, while captures would die with the temporary lambda at the end of
    // this statement.
    m_tasks.start(
        [](QPointer<DepositsDialog> self, double amount) -> QCoro::Task<void> {
            const std::optional<QVariant> answer
                = co_await AppNavigationHandler::pushDialog(new DepositConfirmDialog(amount), true);
            // The page may have been destroyed while the question was open, so this test has to
            // come before any use of its members.
            if (!self) {
                co_return;
            }
            self->m_asking = false;
            // No answer counts as a no. The flag is already cleared at this point, so the user can
            // correct the amount and submit again.
            if (!answer || !answer->toBool()) {
                co_return;
            }
            // The callback is copied before the page is popped, so the call below does not depend
            // on the page and its member outliving popPage. It runs after the pop, which lets it
            // open another page without this one being on top.
            std::function<void(double)> onResult = self->m_onResult;
            AppNavigationHandler::popPage();
            onResult(amount);
        }(this, amount),
        QStringLiteral("deposit confirmation"));
}

void DepositsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppGradients::shiftGradient2(QRectF(rect()), layoutDirection()));
}

// The test for m_retranslate covers a language event that arrives before the constructor has set
// it; calling an empty std::function would throw.
void DepositsDialog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_retranslate) {
        m_retranslate();
    }
}
