/*
 * Builds the dark blue card with its code field, notes field and done button, and runs the check
 * behind them. Pressing done and submitting the code field both lead to onSend, which validates
 * the form, reads its values by field name and starts a task that awaits checkDrawerCode.
 * m_sending is set before that task and cleared when it resumes, so one check runs at a time. For
 * an accepted code the callback runs first and the page is popped after it. The texts come from
 * retranslate, which runs once the labels and the button exist.
 */
#include "views/screens/home/menu/drawer_code_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/app_validators.h"
#include "common_functionality_framework/form_fields/app_form.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/toolbar_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/code_checks_logic.h"
#include "views/screens/home/menu/menu_dialog_button.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Fills the card and is also handed to the done button, so a change here moves both.
constexpr QRgb darkBlue = 0xFF373873;

// The white ring with a white cross.
class CircleCloseButton : public QAbstractButton
{
public:
    explicit CircleCloseButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("drawerCodeClose"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(DesignUnits::ri(36), DesignUnits::ri(36));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 2));
        // The pen is 2 wide and centred on the outline, so the ellipse is inset by 1 on each side;
        // without that the outer half of the ring would be cut off at the widget's edge.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        const double side = width() * 0.45;
        AppIcons::close().paint(
            painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), QColor(Qt::white));
    }
};

// Without a settings service the answer is Arabic, so the code field's messages then come in
// Arabic.
bool settingsLanguageIsArabic()
{
    const auto *settings = MainApiController::findService<AppSettingsProvider>();
    return !settings || settings->currentLocale().language() == QLocale::Arabic;
}

// The label reads its text as rich text, which the smaller "optional" part of the notes label
// needs. Plain text therefore has to be HTML-escaped before it is set, as retranslate does.
QLabel *whiteLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    QFont font = AppTextStyle::createTextStyle(16);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

} // namespace

DrawerCodeDialog::DrawerCodeDialog(OnCode onCode, QWidget *parent)
    : QWidget(parent)
    , m_onCode(std::move(onCode))
{
    setObjectName(QStringLiteral("drawerCodeDialog"));
    // paintEvent fills only the rounded shape, so the corners outside it must stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(DesignUnits::wi(659));
    setMinimumHeight(DesignUnits::hi(296));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(
        DesignUnits::wi(24), DesignUnits::hi(16), DesignUnits::wi(24), DesignUnits::hi(24));
    column->setSpacing(DesignUnits::hi(16));

    auto *top = new QHBoxLayout;
    top->addStretch(1);
    auto *close = new CircleCloseButton(this);
    connect(close, &QAbstractButton::clicked, this, [] { AppNavigationHandler::popPage(); });
    top->addWidget(close);
    column->addLayout(top);

    m_form = new AppForm(AppFormAutoValidateMode::afterSubmit, this);
    auto *fields = new QWidget;
    auto *row = new QHBoxLayout(fields);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignUnits::wi(16));

    auto *codeColumn = new QVBoxLayout;
    auto *codeLabel = whiteLabel(QString(), fields);
    m_codeLabel = codeLabel;
    codeLabel->setObjectName(QStringLiteral("drawerCodeLabel"));
    codeColumn->addWidget(codeLabel);
    AppTextInputField::Options code;
    // onSend reads the value back under this same name; a rename on one side alone would yield an
    // empty code.
    code.name = QStringLiteral("code");
    code.width = 200;
    code.height = 48;
    code.textAlign = Qt::AlignHCenter;
    // This is only a hint to on-screen keyboards. A hardware keyboard can still type letters, so
    // the validator checks for digits as well.
    code.keyboardType = Qt::ImhDigitsOnly;
    code.borderRadius = 8;
    // The messages follow the language of the settings service.
    code.validator = [](const QString &text) -> std::optional<QString> {
        // Asked on every run and not captured once, so a language change shows up at the next
        // validation.
        const bool english = !settingsLanguageIsArabic();
        if (text.isEmpty()) {
            return AppValidators::validateNotEmpty(text, english);
        }
        return AppValidators::validateOnlyNumbers(text, false, english);
    };
    code.onSubmitted = [this](const QString &) { onSend(); };
    auto *codeField = new AppTextInputField(std::move(code));
    codeField->setObjectName(QStringLiteral("drawerCodeField"));
    codeColumn->addWidget(codeField);
    codeColumn->addStretch(1);
    row->addLayout(codeColumn);

    auto *notesColumn = new QVBoxLayout;
    auto *notesLabel = whiteLabel(QString(), fields);
    m_notesLabel = notesLabel;
    notesLabel->setObjectName(QStringLiteral("drawerNotesLabel"));
    notesColumn->addWidget(notesLabel);
    AppTextInputField::Options notes;
    // The field has no validator, so empty notes pass and reach the callback as an empty string.
    notes.name = QStringLiteral("reason");
    notes.height = 48;
    notes.borderRadius = 8;
    auto *notesField = new AppTextInputField(std::move(notes));
    notesField->setObjectName(QStringLiteral("drawerNotesField"));
    notesColumn->addWidget(notesField);
    notesColumn->addStretch(1);
    row->addLayout(notesColumn, 1);
    m_form->setChild(fields);
    column->addWidget(m_form, 1);

    auto *done = new MenuDialogButton(QStringLiteral("drawerCodeDone"), QColor(0xFFF1F1F1),
        QColor::fromRgba(darkBlue), std::nullopt, 320, 57, 18, this);
    m_done = done;
    connect(done, &QPushButton::clicked, this, &DrawerCodeDialog::onSend);
    column->addWidget(done, 0, Qt::AlignHCenter);
    retranslate();
}

void DrawerCodeDialog::retranslate()
{
    m_codeLabel->setText(tx(Texts::Toolbar::enterOpenRegisterCode).toHtmlEscaped());
    // Both placeholders are filled by one call to arg, so a percent sign followed by a digit
    // inside a translation is not taken for a placeholder.
    m_notesLabel->setText(
        QStringLiteral("%1<span style=\"font-size: small; font-weight: normal;\">"
                       "&nbsp;&nbsp;(%2)</span>")
            .arg(tx(Texts::Toolbar::notes).toHtmlEscaped(), tx(Texts::Toolbar::optional).toHtmlEscaped()));
    m_done->setText(tx(Texts::Toolbar::done));
    // The code's message follows the language as well.
    if (m_form->isAfterSubmit()) {
        m_form->validate();
    }
}

void DrawerCodeDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void DrawerCodeDialog::onSend()
{
    // m_sending is tested first, so a second press during a running check does not even submit the
    // form again.
    if (m_sending || !m_form->submit()) {
        return;
    }
    const QVariantMap values = m_form->fieldsValues();
    const QString code = values.value(QStringLiteral("code")).toString();
    const QString notes = values.value(QStringLiteral("reason")).toString();
    // Set before the coroutine is called, because a QCoro task starts running at once and might
    // already clear the flag before start returns.
    m_sending = true;
    // The lambda captures nothing and takes its data as parameters. Parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    TaskScope::of(this).start(
        [](QPointer<DrawerCodeDialog> self, QString typed, QString inputtedNotes) -> QCoro::Task<> {
            const bool accepted = co_await checkDrawerCode(typed);
            // The dialog may have been closed and deleted during the wait; the pointer is then
            // null and no member may be touched.
            if (!self) {
                co_return;
            }
            // Cleared before the result is looked at, so that after a refused code the dialog
            // stays open and can send again.
            self->m_sending = false;
            if (!accepted) {
                co_return;
            }
            if (self->m_onCode) {
                self->m_onCode(typed, inputtedNotes);
            }
            // popPage works on the current page, so it is called only while this dialog still is
            // that page; the callback may have changed that.
            if (AppNavigationHandler::isCurrentPage(self)) {
                AppNavigationHandler::popPage();
            }
        }(QPointer<DrawerCodeDialog>(this), code, notes),
        QStringLiteral("checking a drawer code"));
}

void DrawerCodeDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), DesignUnits::r(16), DesignUnits::r(16));
    painter.fillPath(path, QColor::fromRgba(darkBlue));
}
