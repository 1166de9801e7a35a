/*
 * Builds the yes-or-no card shown before a shift is ended and reports the choice by popping the
 * page with a bool: true from the Yes button and the Enter key, false from Back, the delete key
 * and the close button. The constructor lays out icon, question and buttons in a content widget
 * wrapped by a keyboard listener, and the close button floats above that layout. Painting draws
 * the rounded gradient background, and resizing puts the close button in its corner.
 */
#include "views/screens/shift/confirm_shift_exit.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/shift_texts.h"
#include "views/constants/app_gradients.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/keyboard_listener_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr QRgb navy = 0xFF373873;

// Filled gives white text on navy, otherwise navy text on white; the border is navy in both cases.
// The border width is held at 1 pixel or more, so it does not vanish when the scaled value rounds
// to 0.
QString sheet(bool filled)
{
    const QString name = QColor::fromRgba(navy).name();
    return QStringLiteral(
        "QPushButton { background: %1; color: %2; border: %3px solid %4; border-radius: %5px; }")
        .arg(filled ? name : QStringLiteral("white"), filled ? QStringLiteral("white") : name)
        .arg(std::max(1, DesignUnits::ri(1)))
        .arg(name)
        .arg(DesignUnits::ri(12));
}
} // namespace

ConfirmShiftExit::ConfirmShiftExit(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("confirmShiftExit"));
    setFixedSize(DesignUnits::wi(585), DesignUnits::hi(320));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(
        DesignUnits::wi(24), DesignUnits::hi(40), DesignUnits::wi(24), DesignUnits::hi(28));
    column->setSpacing(DesignUnits::hi(16));
    column->addWidget(
        new AppAssetImageBox(AppIcons::moreEndShift(),
            AppAssetImageBox::Options {
                .color = QColor::fromRgba(navy), .width = DesignUnits::r(64), .height = DesignUnits::r(64)}),
        0, Qt::AlignHCenter);
    auto *question = new QLabel(tx(Texts::Shift::sureToCloseShift));
    question->setObjectName(QStringLiteral("confirmShiftExitQuestion"));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    QFont font = AppTextStyle::textStyle22();
    font.setWeight(QFont::Bold);
    question->setFont(font);
    question->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(navy).name()));
    column->addWidget(question);
    column->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *yes = new QPushButton(tx(Texts::Shift::yes));
    yes->setObjectName(QStringLiteral("confirmShiftExitYes"));
    auto *back = new QPushButton(tx(Texts::Shift::back));
    back->setObjectName(QStringLiteral("confirmShiftExitBack"));
    QFont label = AppTextStyle::textStyle20();
    label.setWeight(QFont::Bold);
    // Both buttons get the same size and font, and the comparison with yes fills that one alone.
    // Without a focus policy a click leaves the keyboard focus where it was.
    for (QPushButton *button : {yes, back}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(DesignUnits::wi(198), DesignUnits::hi(58));
        button->setFont(label);
        button->setStyleSheet(sheet(button == yes));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(yes, &QPushButton::clicked, this, [] { AppNavigationHandler::popPage(QVariant(true)); });
    connect(back, &QPushButton::clicked, this, [] { AppNavigationHandler::popPage(QVariant(false)); });

    KeyboardListenerSupport::Callbacks keys;
    keys.onEnter = [] { AppNavigationHandler::popPage(QVariant(true)); };
    keys.onDelete = [] { AppNavigationHandler::popPage(QVariant(false)); };
    auto *listener = new KeyboardListenerSupport(content, std::move(keys), this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(listener);
    // Not part of the layout, so it needs its own size here and its position from resizeEvent.
    // Being created after the listener, it also stacks above it.
    m_close = new ClosePageButton([] { AppNavigationHandler::popPage(QVariant(false)); }, this);
    m_close->setObjectName(QStringLiteral("confirmShiftExitClose"));
    m_close->resize(m_close->sizeHint());
}

void ConfirmShiftExit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), DesignUnits::r(12), DesignUnits::r(12));
    painter.fillPath(path, AppGradients::shiftGradientConfirm(QRectF(rect()), layoutDirection()));
}

// Puts the close button at the left edge in right-to-left layouts, else flush right: in a card 585
// wide a 40 wide button goes to x = 545. A hidden widget gets its resize event when it is shown,
// so m_close is set by then although the constructor fixes the size first.
void ConfirmShiftExit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_close->move(layoutDirection() == Qt::RightToLeft ? 0 : width() - m_close->width(), 0);
    m_close->raise();
}
