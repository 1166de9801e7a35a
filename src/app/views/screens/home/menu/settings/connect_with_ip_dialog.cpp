/*
 * Builds a fixed-size card with a title bar, a form holding one address field and a confirm
 * button, and passes an accepted address on to the connect logic. Submitting the field and
 * pressing the button both end in onSend, which lets the form validate, reads the value back by
 * the field's name, closes the dialog and then starts the connection. The white rounded background
 * is drawn in paintEvent, beneath the child widgets.
 */
#include "views/screens/home/menu/settings/connect_with_ip_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/app_validators.h"
#include "common_functionality_framework/form_fields/app_form.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/settings_texts.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/settings/settings_logic.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

ConnectWithIpDialog::ConnectWithIpDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("connectWithIpDialog"));
    setFixedSize(DesignUnits::wi(550), DesignUnits::hi(300));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, DesignUnits::hi(20));
    column->setSpacing(DesignUnits::hi(18));

    auto *title = new QLabel(tx(Texts::Settings::connectWithIpTitle));
    title->setObjectName(QStringLiteral("connectWithIpTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(DesignUnits::hi(60));
    QFont titleFont = AppTextStyle::textStyle20();
    titleFont.setBold(true);
    title->setFont(titleFont);
    // The second placeholder occurs twice, so one value rounds both upper corners. It is the same
    // design radius of 14 that paintEvent uses, so the coloured bar ends where the card's own
    // corners curve.
    title->setStyleSheet(QStringLiteral("background: %1; color: white; border-top-left-radius: %2px;"
                                        " border-top-right-radius: %2px;")
                             .arg(AppColors::brand().name())
                             .arg(DesignUnits::ri(14)));
    column->addWidget(title);

    m_form = new AppForm(AppFormAutoValidateMode::always);
    AppTextInputField::Options options;
    options.name = QStringLiteral("ip");
    options.width = 300;
    options.height = 45;
    options.textAlign = Qt::AlignHCenter;
    options.keyboardType = Qt::ImhDigitsOnly;
    options.fillColor = QColor(0xFFF2F2F2);
    options.borderRadius = 8;
    // The default messages, Arabic in either language.
    options.validator = [](const QString &text) -> std::optional<QString> {
        // Emptiness is tested first so that a blank field gets its own message; any other text is
        // judged as an address.
        if (auto empty = AppValidators::validateNotEmpty(text)) {
            return empty;
        }
        return AppValidators::validateIp(text);
    };
    options.onSubmitted = [this](const QString &) { onSend(); };
    auto *field = new AppTextInputField(std::move(options));
    field->setObjectName(QStringLiteral("connectWithIpField"));
    // An address reads from left to right, also when the rest of the interface is laid out from
    // right to left.
    field->setLayoutDirection(Qt::LeftToRight);
    m_form->setChild(field);
    column->addWidget(m_form, 0, Qt::AlignHCenter);
    column->addStretch(1);

    auto *done = new QPushButton(tx(Texts::Settings::done));
    done->setObjectName(QStringLiteral("connectWithIpDone"));
    done->setCursor(Qt::PointingHandCursor);
    done->setFixedSize(DesignUnits::wi(320), DesignUnits::hi(57));
    QFont doneFont = AppTextStyle::textStyle18();
    doneFont.setBold(true);
    done->setFont(doneFont);
    done->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }")
            .arg(AppColors::brand().name())
            .arg(DesignUnits::ri(10)));
    connect(done, &QPushButton::clicked, this, &ConnectWithIpDialog::onSend);
    column->addWidget(done, 0, Qt::AlignHCenter);
}

void ConnectWithIpDialog::onSend()
{
    // A refused form ends here with the dialog still open, so the input can be corrected.
    if (!m_form->submit()) {
        return;
    }
    // The key must equal the name given to the field in the constructor; a different one would
    // give an empty string and end the method without a word.
    const QString ip = m_form->fieldsValues().value(QStringLiteral("ip")).toString();
    if (ip.isEmpty()) {
        return;
    }
    AppNavigationHandler::closeKeyboard();
    // Popping takes no page as its argument, so this check keeps a page other than this dialog
    // from being closed.
    if (AppNavigationHandler::isCurrentPage(this)) {
        AppNavigationHandler::popPage();
    }
    // The address is a local copy, so this call needs nothing from the dialog after it has been
    // popped.
    onConnectWithIp(ip);
}

void ConnectWithIpDialog::paintEvent(QPaintEvent *)
{
    // Painted, not styled: a style sheet here would restyle the text fields.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const double radius = DesignUnits::r(14);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}
