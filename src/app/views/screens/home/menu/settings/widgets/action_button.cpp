/*
 * Keeps everything a button needs in one stored set of options and derives its whole look from
 * them. The constructor wires the click and calls applyLook, which runs again on each change of
 * the design units or the language, so text, size, font, icon and style sheet are worked out
 * together. The two factories only fill in the options and an object name for a delete and an edit
 * button.
 */
#include "views/screens/home/menu/settings/widgets/action_button.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/settings_texts.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QEvent>

ActionButton::ActionButton(Options options, QWidget *parent)
    : QPushButton(parent)
    , m_options(std::move(options))
{
    setCursor(Qt::PointingHandCursor);
    setLayoutDirection(Qt::RightToLeft); // the icon after the text
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_options.onPressed) {
            // The callback is copied first, because it may destroy this button, and m_options with
            // it, while it is still running.
            auto callback = m_options.onPressed;
            callback();
        }
    });
    applyLook();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &ActionButton::applyLook);
}

void ActionButton::applyLook()
{
    setText(tx(m_options.text));
    setFixedSize(DesignUnits::wi(m_options.width.value_or(145)), DesignUnits::hi(38));
    QFont font = AppTextStyle::textStyle14();
    font.setWeight(QFont::DemiBold);
    setFont(font);
    if (m_options.icon) {
        const int side = DesignUnits::ri(18);
        // The pixmap is asked for in device pixels but shown in logical ones: with side 18 and a
        // pixel ratio of 2, it is 36 x 36 shown at 18 x 18.
        setIcon(QIcon(m_options.icon->pixmap(QSize(side, side) * devicePixelRatioF(), m_options.foreground)));
        setIconSize(QSize(side, side));
    }
    // HexArgb keeps the alpha in the colour name. The plain form would drop it and turn the 12%
    // tint behind a delete button into solid red.
    setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; }")
            .arg(m_options.background.name(QColor::HexArgb), m_options.foreground.name(QColor::HexArgb))
            .arg(DesignUnits::ri(8)));
}

void ActionButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        applyLook();
    }
    QPushButton::changeEvent(event);
}

ActionButton *ActionButton::deleteButton(std::function<void()> onPressed, std::optional<double> width)
{
    QColor red(0xFFD23030);
    QColor faint = red;
    faint.setAlphaF(0.12);
    // Made without a parent, so whoever receives it has to place it in a layout or own it.
    auto *button = new ActionButton(
        {std::move(onPressed), Texts::Settings::deleteText, &AppIcons::delete_(), faint, red, width});
    button->setObjectName(QStringLiteral("deletePrinterButton"));
    return button;
}

ActionButton *ActionButton::editButton(std::function<void()> onPressed)
{
    QColor grey(0xFFC6C6C6);
    grey.setAlphaF(0.12);
    auto *button = new ActionButton(
        {std::move(onPressed), Texts::Settings::edit, &AppIcons::editNotes(), grey, QColor(0xFF585858), {}});
    button->setObjectName(QStringLiteral("editPrinterButton"));
    return button;
}
