/*
 * Builds the login page from two panels that hold no pointer to each other. They meet in the
 * shared ShowSwitchToClientScreen flag, which the entry panel sets and the brand panel follows. In
 * the entry panel, keys change the digit list of the current stage, refresh redraws from the
 * state, and a full list goes to a check in a task. A passed staff number leads to the password
 * stage; a failure empties the digits, shows its text and shakes the boxes. The panels' tasks hold
 * guarded pointers, because a panel can be gone when its task resumes.
 */
#include "views/screens/login/login_screen.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/device_info.h"
#include "data/providers/shorebird/shorebird_provider.h"
#include "data/providers/windows_auto_upgrader/windows_auto_upgrader_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/login_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/login/login_logic.h"
#include "views/screens/login/password_boxes_row.h"
#include "views/screens/login/show_switch_to_client_screen.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/app_scaffold.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/icon_label_button.h"
#include "views/widgets/language_toggle_button.h"
#include "views/widgets/numbers_form/numbers_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb yellow = 0xFFFACE5D;
constexpr QRgb errorRed = 0xFFD23030;
constexpr QRgb titleGrey = 0xFF7A7A7A;
constexpr QRgb returnGrey = 0xFFE0E0E0;
constexpr double brandWidth = 441;
constexpr double buttonWidth = 215;
constexpr double buttonHeight = 58;
constexpr double buttonRadius = 12;

// The two stages of the entry, each of six digits.
enum class LoggingType { loggingCompany, loggingUser };
// The input limit, the condition for sending and the number printed in the instructions all come
// from this one value.
constexpr int digitCount = 6;

// Gives the colour with its alpha first, a form that Qt style sheets accept: errorRed becomes
// "#ffd23030".
QString colourName(QRgb value)
{
    return QColor::fromRgba(value).name(QColor::HexArgb);
}

// Null while there is no build context, so callers must test the result. It is looked up anew on
// each call rather than stored, and the caller does not own it.
ShorebirdProvider *codePush()
{
    if (!AppNavigationHandler::hasBuildContext()) {
        return nullptr;
    }
    return &AppNavigationHandler::getBuildContext().read<ShorebirdProvider>();
}

// The brand panel: language, logo, welcome, slogan, the switch to the
// customer display and the version.
class BrandPanel : public QWidget
{
public:
    // Creates the widgets once, then fills them through retranslate and applySizes, which run
    // again on a language or unit change. Both use the widget pointers without a test, so they may
    // be called only after the last widget exists.
    BrandPanel()
    {
        setObjectName(QStringLiteral("loginBrandPanel"));
        auto *column = new QVBoxLayout(this);
        m_column = column;
        m_language = new LanguageToggleButton(Qt::white, Qt::white);
        column->addWidget(m_language, 0, Qt::AlignTrailing);
        m_logo = new AppAssetImageBox(AppImages::appLogoNameWhite());
        m_logo->setObjectName(QStringLiteral("loginLogo"));
        column->addWidget(m_logo, 0, Qt::AlignHCenter);
        m_welcome = new QLabel;
        m_welcome->setObjectName(QStringLiteral("loginWelcome"));
        m_welcome->setAlignment(Qt::AlignCenter);
        column->addWidget(m_welcome);
        m_slogan = new QLabel;
        m_slogan->setObjectName(QStringLiteral("loginSlogan"));
        m_slogan->setAlignment(Qt::AlignCenter);
        m_slogan->setTextFormat(Qt::RichText);
        column->addWidget(m_slogan);
        column->addStretch(1);

        m_switch = new IconLabelButton(AppIcons::switchIcon());
        m_switch->setObjectName(QStringLiteral("loginSwitchToClient"));
        m_switch->setCursor(Qt::PointingHandCursor);
        // Neither a click nor Tab can move the keyboard focus here, so typed digits keep going to
        // the widget that had it.
        m_switch->setFocusPolicy(Qt::NoFocus);
        connect(m_switch, &QPushButton::clicked, this, [] { switchToClientSideScreen(); });
        column->addWidget(m_switch, 0, Qt::AlignHCenter);

        auto *versionRow = new QHBoxLayout;
        versionRow->addStretch(1);
        m_version = new QLabel;
        m_version->setObjectName(QStringLiteral("loginVersion"));
        versionRow->addWidget(m_version);
        m_smallLogo = new AppAssetImageBox(AppImages::logoWhite());
        versionRow->addWidget(m_smallLogo);
        versionRow->addStretch(1);
        column->addLayout(versionRow);

        // The signal brings only later changes, so the present value is also applied once by hand
        // below.
        connect(&ShowSwitchToClientScreen::instance(), &ShowSwitchToClientScreen::changed, this,
            [this] { m_switch->setVisible(ShowSwitchToClientScreen::instance().value()); });
        m_switch->setVisible(ShowSwitchToClientScreen::instance().value());

        QPointer<BrandPanel> self(this);
        // The lambda captures nothing and takes the pointer as a parameter. A coroutine copies its
        // parameters into its own frame, while captures would stay in the closure object, which is
        // gone once this statement ends and long before the version may arrive. Until then the
        // label is empty.
        m_tasks.start(
            [](QPointer<BrandPanel> panel) -> QCoro::Task<void> {
                const QString version = co_await getAppVersion();
                if (panel) {
                    panel->m_version->setText(version);
                }
            }(self),
            QStringLiteral("login version"));

        retranslate();
        applySizes();
        connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { applySizes(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppColors::brand());
    }

    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) {
            retranslate();
        }
    }

private:
    void retranslate()
    {
        m_welcome->setText(tx(Texts::Login::welcome));
        const QString white = QStringLiteral("<span style=\"color:#ffffff\">%1</span>");
        const QString golden = QStringLiteral("<span style=\"color:%1\">%2</span>");
        const QString yellowName = QColor::fromRgba(yellow).name();
        // The label reads rich text, so each translated piece is escaped first; an ampersand or
        // angle bracket in a translation then shows as itself. The colour and the text go into
        // golden in a single call, which replaces both places in one pass and leaves a "%2" inside
        // the first value untouched.
        m_slogan->setText(white.arg(tx(Texts::Login::sloganFirstLine).toHtmlEscaped())
            + QStringLiteral("<br>") + white.arg(tx(Texts::Login::sloganManaging).toHtmlEscaped())
            + QStringLiteral(" ")
            + golden.arg(yellowName, tx(Texts::Login::sloganRestaurants).toHtmlEscaped())
            + QStringLiteral(" ") + white.arg(tx(Texts::Login::sloganAnd).toHtmlEscaped())
            + QStringLiteral(" ") + golden.arg(yellowName, tx(Texts::Login::sloganCafes).toHtmlEscaped()));
        m_switch->setLabel(tx(Texts::Login::switchToClientScreen));
    }

    // Works from the design values and not from the widgets' present sizes, so repeated runs after
    // unit changes do not add up.
    void applySizes()
    {
        setFixedWidth(DesignUnits::wi(brandWidth));
        m_column->setContentsMargins(
            DesignUnits::wi(24), DesignUnits::hi(20), DesignUnits::wi(24), DesignUnits::hi(20));
        m_column->setSpacing(DesignUnits::hi(16));
        m_logo->setBoxSize(DesignUnits::w(220), DesignUnits::h(80));
        m_smallLogo->setBoxSize(DesignUnits::r(22), DesignUnits::r(22));
        QFont welcome = AppTextStyle::textStyle24();
        welcome.setWeight(QFont::Bold);
        m_welcome->setFont(welcome);
        m_welcome->setStyleSheet(QStringLiteral("color: white;"));
        QFont slogan = AppTextStyle::createTextStyle(30);
        slogan.setWeight(QFont::Bold);
        m_slogan->setFont(slogan);
        QFont button = AppTextStyle::textStyle18();
        button.setWeight(QFont::Bold);
        m_switch->setLook(button, AppColors::brand());
        m_switch->setIconSide(DesignUnits::r(24));
        m_switch->setFixedSize(DesignUnits::wi(320), DesignUnits::hi(56));
        m_switch->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                               "border-radius: %3px; }")
                                    .arg(QColor::fromRgba(yellow).name(), AppColors::brand().name())
                                    .arg(DesignUnits::ri(buttonRadius)));
        m_version->setFont(AppTextStyle::textStyle14());
        m_version->setStyleSheet(QStringLiteral("color: white;"));
    }

    QVBoxLayout *m_column;
    LanguageToggleButton *m_language;
    AppAssetImageBox *m_logo;
    QLabel *m_welcome;
    QLabel *m_slogan;
    IconLabelButton *m_switch;
    QLabel *m_version;
    AppAssetImageBox *m_smallLogo;
    // Declared last and therefore destroyed first, while the other members still exist. The
    // widgets above belong to their Qt parents and are not deleted by this class.
    TaskScope m_tasks;
};

// The entry panel: the two stages of six digits with the keypad.
class EntryPanel : public QWidget
{
public:
    explicit EntryPanel(bool showUnauthenticatedMessage)
        : m_showUnauthenticatedMessage(showUnauthenticatedMessage)
    {
        setObjectName(QStringLiteral("loginEntryPanel"));
        // The flag outlives the panel and is false once an earlier login has reached the password
        // stage. Each new panel starts at the staff number, so it sets the flag again to match.
        ShowSwitchToClientScreen::instance().set(true);

        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        m_notice = new QLabel;
        m_notice->setObjectName(QStringLiteral("loginUnauthenticatedNotice"));
        m_notice->setAlignment(Qt::AlignCenter);
        m_notice->setAutoFillBackground(true);
        outer->addWidget(m_notice);
        outer->addStretch(1);

        auto *column = new QVBoxLayout;
        m_column = column;
        column->setAlignment(Qt::AlignHCenter);
        m_title = new QLabel;
        m_title->setObjectName(QStringLiteral("loginTitle"));
        m_title->setTextFormat(Qt::RichText);
        m_title->setAlignment(Qt::AlignCenter);
        column->addWidget(m_title);
        m_instruction = new QLabel;
        m_instruction->setObjectName(QStringLiteral("loginInstruction"));
        m_instruction->setAlignment(Qt::AlignCenter);
        column->addWidget(m_instruction);
        m_boxes = new PasswordBoxesRow;
        m_boxes->setObjectName(QStringLiteral("loginBoxes"));
        column->addWidget(m_boxes, 0, Qt::AlignHCenter);

        // The error text and the password toggle share this one line. It is a widget of its own
        // with a fixed height, so the keypad below does not move when either of them appears or
        // both are hidden.
        m_messageLine = new QWidget;
        auto *messageRow = new QHBoxLayout(m_messageLine);
        messageRow->setContentsMargins(0, 0, 0, 0);
        messageRow->addStretch(1);
        m_errorIcon = new AppAssetImageBox(AppIcons::alert());
        m_errorIcon->setColor(QColor::fromRgba(errorRed));
        messageRow->addWidget(m_errorIcon);
        m_errorLabel = new QLabel;
        m_errorLabel->setObjectName(QStringLiteral("loginError"));
        messageRow->addWidget(m_errorLabel);
        m_toggle = new IconLabelButton(AppIcons::hidePassword());
        m_toggle->setObjectName(QStringLiteral("loginTogglePassword"));
        m_toggle->setCursor(Qt::PointingHandCursor);
        m_toggle->setFocusPolicy(Qt::NoFocus);
        connect(m_toggle, &QPushButton::clicked, this, [this] { toggleHidePassword(); });
        messageRow->addWidget(m_toggle);
        messageRow->addStretch(1);
        column->addWidget(m_messageLine);

        NumbersForm::Options keys;
        keys.edgeType = NumbersFormButtonsEdgeType::allRounded;
        keys.keyColor = QColor::fromRgba(0xFFF1F1F1);
        keys.onDigit = [this](int digit) { onInputClick(digit); };
        keys.onDelete = [this] { onDelete(); };
        keys.onEnter = [this] { onNextButton(); };
        // Escape and the Back key take the same path as the return button, so the conditions in
        // onBack hold for all three.
        keys.onRawKey = [this](const QKeyEvent &event) {
            if (event.key() == Qt::Key_Escape || event.key() == Qt::Key_Back) {
                onBack();
            }
        };
        m_keypad = new NumbersForm(std::move(keys));
        m_keypad->setObjectName(QStringLiteral("loginKeypad"));
        column->addWidget(m_keypad, 0, Qt::AlignHCenter);

        auto *buttons = new QHBoxLayout;
        m_buttons = buttons;
        buttons->addStretch(1);
        m_return = new IconLabelButton(AppIcons::backArrow());
        m_return->setObjectName(QStringLiteral("loginReturn"));
        m_next = new IconLabelButton(AppIcons::backArrow(), true);
        m_next->setObjectName(QStringLiteral("loginNext"));
        for (QPushButton *button :
            {static_cast<QPushButton *>(m_return), static_cast<QPushButton *>(m_next)}) {
            button->setCursor(Qt::PointingHandCursor);
            button->setFocusPolicy(Qt::NoFocus);
            buttons->addWidget(button);
        }
        buttons->addStretch(1);
        connect(m_return, &QPushButton::clicked, this, [this] { onReturnButton(); });
        connect(m_next, &QPushButton::clicked, this, [this] { onNextButton(); });
        column->addLayout(buttons);

        m_restart = new QLabel;
        m_restart->setObjectName(QStringLiteral("loginRestartNotice"));
        m_restart->setAlignment(Qt::AlignCenter);
        column->addWidget(m_restart);
        outer->addLayout(column);
        outer->addStretch(1);

        // A patch status change can both show the restart notice and block sending, so it redraws
        // the panel even when no key was pressed.
        if (ShorebirdProvider *patches = codePush()) {
            connect(patches, &ShorebirdProvider::changed, this, [this] { refresh(); });
        }
        // Both of these end in refresh, which touches the title, boxes, message line and buttons,
        // so the whole panel must be built by now.
        retranslate();
        applySizes();
        connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { applySizes(); });
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // The layout direction counts as well as the language, because retranslate also decides
        // which way the arrows point.
        if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
            retranslate();
        }
    }

private:
    // Returns the current stage's list by reference, so callers edit it in place. Ask again after
    // a stage change instead of keeping the reference, which would still name the other list.
    QList<int> &digits() { return m_loggingType == LoggingType::loggingCompany ? m_company : m_user; }

    // A missing provider counts as no restart needed, so its absence does not block the login.
    bool appNeedToRestart() const
    {
        const ShorebirdProvider *patches = codePush();
        return patches && patches->status() == PatchStatus::restartRequired;
    }

    // False with five digits, and false even with six while a restart is required. onNextButton
    // refuses on it and refresh fades the next button by it, so what is seen and what happens
    // agree.
    bool canSend() { return !appNeedToRestart() && digits().size() == digitCount; }

    void onInputClick(int digit)
    {
        // A digit beyond the sixth is dropped, not shifted in: after 1 2 3 4 5 6, a 7 changes
        // nothing. While a check runs, the list stays as it was sent.
        if (m_busy || digits().size() >= digitCount) {
            return;
        }
        digits().append(digit);
        refresh();
    }

    void onDelete()
    {
        if (m_busy || digits().isEmpty()) {
            return;
        }
        digits().removeLast();
        refresh();
    }

    void toggleHidePassword()
    {
        m_hidePassword = !m_hidePassword;
        refresh();
    }

    void deleteAllInputted()
    {
        m_company.clear();
        m_user.clear();
    }

    void shakeInputBoxes() { m_boxes->shake(); }

    // Joins digit by digit so that leading zeros survive: 0, 0, 7, 1, 2, 3 gives "007123", where a
    // number would have become 7123.
    static QString joined(const QList<int> &list)
    {
        QString text;
        for (int digit : list) {
            text += QString::number(digit);
        }
        return text;
    }

    void onNextButton()
    {
        if (m_busy) {
            return;
        }
        // The next button is faded but never disabled, so a click or Enter with too few digits
        // arrives here and is answered with a shake.
        if (!canSend()) {
            shakeInputBoxes();
            return;
        }
        // Set before the task starts, so a second Enter cannot begin a second check. next clears
        // it after either check, provided the panel still exists.
        m_busy = true;
        m_tasks.start(next(QPointer<EntryPanel>(this)), QStringLiteral("login next"));
    }

    // Static, so that the panel is reached only through the guarded pointer. Every co_await may
    // outlast the panel, so self has to be tested again after each one before any member is used.
    // The stage is read once at the start; busy blocks onBack, so it does not change during a
    // check.
    static QCoro::Task<void> next(QPointer<EntryPanel> self)
    {
        if (self->m_loggingType == LoggingType::loggingCompany) {
            const std::optional<QString> failure = co_await checkStaffNumber(joined(self->m_company));
            if (!self) {
                co_return;
            }
            self->m_busy = false;
            // The notice about the ended session goes away after the first answer to a staff
            // number, whether it passed or failed; the refresh below hides it.
            self->m_showUnauthenticatedMessage = false;
            if (!failure) {
                // The switch to the customer display is offered only at the first stage, so it
                // disappears from the brand panel as the password stage begins.
                ShowSwitchToClientScreen::instance().set(false);
                self->m_error.reset();
                self->m_loggingType = LoggingType::loggingUser;
            } else {
                self->failed(*failure);
            }
            self->refresh();
            co_return;
        }
        const std::optional<QString> failure = co_await loginUserAndOpenStartShiftPage(joined(self->m_user));
        // A successful login has already routed onward before it answers, so this panel may well
        // be gone here.
        if (!self) {
            co_return;
        }
        self->m_busy = false;
        // Only a failure needs a redraw. After a success the next page has been chosen by the
        // login step, and this panel has nothing new to show.
        if (failure) {
            self->failed(*failure);
            self->refresh();
        }
    }

    // Empties both lists but leaves the stage alone: after a wrong password the user stays at the
    // password with six empty boxes. The staff number digits are not needed there, since next
    // sends only m_user. The text and the emptied boxes appear with the refresh that the caller
    // runs afterwards.
    void failed(const QString &text)
    {
        deleteAllInputted();
        m_error = text;
        shakeInputBoxes();
    }

    void onReturnButton() { onBack(); }

    void onBack()
    {
        // Going back has a meaning only at the password stage. m_asking keeps a second Escape from
        // opening a second question, and m_busy keeps the stage fixed while a check is running.
        if (m_busy || m_asking || m_loggingType != LoggingType::loggingUser) {
            return;
        }
        m_asking = true;
        m_tasks.start(askBack(QPointer<EntryPanel>(this)), QStringLiteral("login back"));
    }

    static QCoro::Task<void> askBack(QPointer<EntryPanel> self)
    {
        const bool confirmed = co_await showConfirmAlertDialog(
            tx(Texts::Login::confirmTitle), tx(Texts::Login::confirmGoBack));
        if (!self) {
            co_return;
        }
        // Cleared before the answer is looked at; otherwise one no would block every later attempt
        // to go back.
        self->m_asking = false;
        if (!confirmed) {
            co_return;
        }
        // From here the panel returns to its first stage, and the flag brings the customer display
        // switch back to the brand panel.
        ShowSwitchToClientScreen::instance().set(true);
        self->m_hidePassword = true;
        self->m_error.reset();
        self->m_loggingType = LoggingType::loggingCompany;
        self->m_company.clear();
        self->refresh();
    }

    void retranslate()
    {
        m_notice->setText(tx(Texts::Login::mustLogInAgain));
        m_return->setLabel(tx(Texts::Login::returnButton));
        m_next->setLabel(tx(Texts::Login::next));
        m_restart->setText(QStringLiteral("* ") + tx(Texts::Login::restartNeeded));
        // The arrows point back and forward in the reading direction.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Both buttons use the same arrow picture, so exactly one of them is mirrored: the next
        // button when reading left to right, the return button when reading right to left.
        m_return->setIconMirrored(rtl);
        m_next->setIconMirrored(!rtl);
        refresh();
    }

    // The one place where the state turns into what is shown. Callers change the fields first and
    // then call it; it changes no field itself, so it may run at any time and any number of times
    // once the widgets exist.
    void refresh()
    {
        const bool company = m_loggingType == LoggingType::loggingCompany;
        m_notice->setVisible(m_showUnauthenticatedMessage);
        if (company) {
            m_title->setText(tx(Texts::Login::enterMembershipNumber).toHtmlEscaped()
                + QStringLiteral(" <span style=\"color:%1\">(%2)</span>")
                      .arg(QColor::fromRgba(titleGrey).name(),
                          tx(Texts::Login::cashierOrKds).toHtmlEscaped()));
            m_instruction->setText(
                AppLocalizations::of().format(Texts::Login::membershipInstruction, digitCount));
        } else {
            m_title->setText(tx(Texts::Login::enterPassword).toHtmlEscaped());
            m_instruction->setText(
                AppLocalizations::of().format(Texts::Login::passwordInstruction, digitCount));
        }
        // The staff number is shown in plain digits whatever m_hidePassword says; only the
        // password stage can hide them.
        m_boxes->setDigits(digits(), !company && m_hidePassword, m_error.has_value());

        m_errorIcon->setVisible(m_error.has_value());
        m_errorLabel->setVisible(m_error.has_value());
        m_errorLabel->setText(m_error.value_or(QString()));
        // The toggle gives way to an error in the shared line and has no use at the first stage.
        // Its label names what a click will do, so hidden digits offer showPassword.
        m_toggle->setVisible(!m_error && !company);
        m_toggle->setLabel(tx(m_hidePassword ? Texts::Login::showPassword : Texts::Login::hidePassword));

        m_return->setVisible(!company);
        const bool restart = appNeedToRestart();
        m_restart->setVisible(restart);
        // The fading is done through the colour alone: an alpha of 0.5 becomes "80" at the front
        // of the HexArgb name. The plain name would drop the alpha, and the button would look
        // ready.
        QColor nextColour = AppColors::brand();
        if (!canSend()) {
            nextColour.setAlphaF(0.5);
        }
        m_next->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                             "border-radius: %2px; }")
                                  .arg(nextColour.name(QColor::HexArgb))
                                  .arg(DesignUnits::ri(buttonRadius)));
    }

    void applySizes()
    {
        m_notice->setFixedHeight(DesignUnits::hi(44));
        QFont notice = AppTextStyle::textStyle16();
        notice.setWeight(QFont::Bold);
        m_notice->setFont(notice);
        m_notice->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(colourName(errorRed)));
        m_column->setSpacing(DesignUnits::hi(12));
        QFont title = AppTextStyle::textStyle24();
        title.setWeight(QFont::Bold);
        m_title->setFont(title);
        m_title->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::brand().name()));
        m_instruction->setFont(AppTextStyle::textStyle16());
        m_instruction->setStyleSheet(QStringLiteral("color: %1;").arg(colourName(titleGrey)));
        // This fixed height is what holds the line open while the error and the toggle are both
        // hidden.
        m_messageLine->setFixedHeight(DesignUnits::hi(30));
        m_errorIcon->setBoxSize(DesignUnits::r(20), DesignUnits::r(20));
        m_errorLabel->setFont(AppTextStyle::textStyle16());
        m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colourName(errorRed)));
        m_toggle->setLook(AppTextStyle::textStyle16(), AppColors::brand());
        m_toggle->setIconSide(DesignUnits::r(20));
        m_toggle->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        m_toggle->setFixedSize(DesignUnits::wi(240), DesignUnits::hi(30));
        m_buttons->setSpacing(DesignUnits::wi(16));
        QFont label = AppTextStyle::textStyle20();
        label.setWeight(QFont::Bold);
        for (IconLabelButton *button : {m_return, m_next}) {
            button->setFixedSize(DesignUnits::wi(buttonWidth), DesignUnits::hi(buttonHeight));
            button->setIconSide(DesignUnits::r(20));
        }
        m_return->setLook(label, AppColors::brand());
        m_next->setLook(label, Qt::white);
        m_return->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                               "border-radius: %3px; }")
                                    .arg(colourName(returnGrey), AppColors::brand().name())
                                    .arg(DesignUnits::ri(buttonRadius)));
        m_restart->setFont(AppTextStyle::textStyle14());
        m_restart->setStyleSheet(QStringLiteral("color: %1;").arg(colourName(errorRed)));
        // The next button's style sheet is built in refresh and contains the corner radius, so it
        // has to be rebuilt when the units change.
        refresh();
    }

    bool m_showUnauthenticatedMessage;
    LoggingType m_loggingType = LoggingType::loggingCompany;
    QList<int> m_company;
    QList<int> m_user;
    // Has a value from a failed check until a staff number passes or the way back is confirmed.
    // Typing or deleting digits does not clear it.
    std::optional<QString> m_error;
    bool m_hidePassword = true;
    // A check or the back question is running: keys wait for it.
    bool m_busy = false;
    bool m_asking = false;

    QLabel *m_notice;
    QVBoxLayout *m_column;
    QLabel *m_title;
    QLabel *m_instruction;
    PasswordBoxesRow *m_boxes;
    QWidget *m_messageLine;
    AppAssetImageBox *m_errorIcon;
    QLabel *m_errorLabel;
    IconLabelButton *m_toggle;
    NumbersForm *m_keypad;
    QHBoxLayout *m_buttons;
    IconLabelButton *m_return;
    IconLabelButton *m_next;
    QLabel *m_restart;
    TaskScope m_tasks;
};

} // namespace

LoginScreen::LoginScreen(bool showUnauthenticatedMessage, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loginScreen"));
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // First in reading order: on the right in Arabic, on the left in English.
    row->addWidget(new BrandPanel);
    // The stretch gives this panel all the width that the fixed brand panel leaves: in a row 1280
    // wide with a brand panel of 441, it gets 839.
    row->addWidget(new EntryPanel(showUnauthenticatedMessage), 1);
    auto *scaffold = new AppScaffold(body, AppScaffold::Options {.backgroundColor = Qt::white});
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scaffold);

    // The update check needs a provider from the build context, so without a context the page
    // opens and the check is skipped.
    if (AppNavigationHandler::hasBuildContext()) {
        auto &upgrader = AppNavigationHandler::getBuildContext().read<WindowsAutoUpgraderProvider>();
        m_tasks.start(upgrader.checkVersionAndShowUpdateDialog(), QStringLiteral("installer check"));
    }
}

LoginScreen::~LoginScreen() = default;
