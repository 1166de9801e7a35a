/*
 * A button whose look is computed in one place, applyLook(): text, font, icon, size and style
 * sheet. The constructor runs it once, and it runs again when the design units change or a
 * LanguageChange event arrives, so each of its steps must be repeatable.
 */
#include "views/screens/home/menu/settings/widgets/test_printer_button.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/settings_texts.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QEvent>

TestPrinterButton::TestPrinterButton(std::function<void()> onPressed, QWidget *parent)
    : QPushButton(parent)
    , m_onPressed(std::move(onPressed))
{
    setObjectName(QStringLiteral("testPrinterButton"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_onPressed) {
            // The copy keeps the callable alive until it returns, even if the call destroys this
            // button and m_onPressed with it.
            auto callback = m_onPressed;
            callback();
        }
    });
    applyLook();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &TestPrinterButton::applyLook);
}

void TestPrinterButton::applyLook()
{
    setText(tx(Texts::Settings::testPrinter));
    QFont font = AppTextStyle::textStyle14();
    font.setWeight(QFont::DemiBold);
    setFont(font);
    const int side = DesignUnits::ri(20);
    // The picture is requested in device pixels: a side of 20 at a pixel ratio of 2 gives a 40 x
    // 40 pixmap, shown at an icon size of 20.
    setIcon(QIcon(AppImages::printerTest().pixmap(QSize(side, side) * devicePixelRatioF(), Qt::white)));
    setIconSize(QSize(side, side));
    setFixedHeight(DesignUnits::hi(38));
    setMinimumWidth(DesignUnits::wi(140));
    setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px;"
                       " padding: 0 %3px; }")
            .arg(AppColors::brand().name())
            .arg(DesignUnits::ri(8))
            .arg(DesignUnits::wi(12)));
}

void TestPrinterButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        applyLook();
    }
    QPushButton::changeEvent(event);
}
