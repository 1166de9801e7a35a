/*
 * Draws a small icon-and-label switch for the interface language and flips the language when
 * clicked. The click only starts the provider's task: the button leaves its own flag alone and
 * waits for the provider's changed signal, which leads to readLanguage() and a repaint. m_isArabic
 * is thus a copy of the provider's answer, which label() and through it paintEvent() rely on.
 * Sizes are worked out from DesignUnits at each use, so a change of scale needs just a new layout
 * and a repaint.
 */
#include "views/widgets/language_toggle_button.h"
#include "views/constants/app_icons.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "l10n/texts/controls_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double buttonWidth = 50;
constexpr double buttonHeight = 30;
constexpr double cornerRadius = 8;
constexpr double iconSide = 20;
constexpr double textSize = 16;
constexpr double iconTextGap = 2;

// Null while there is no build context, so callers test the result before they use it.
AppSettingsProvider *settings()
{
    if (!AppNavigationHandler::hasBuildContext()) {
        return nullptr;
    }
    return &AppNavigationHandler::getBuildContext().read<AppSettingsProvider>();
}
} // namespace

LanguageToggleButton::LanguageToggleButton(QColor iconColor, QColor textColor, QWidget *parent)
    : QAbstractButton(parent)
    , m_iconColor(iconColor)
    , m_textColor(textColor)
{
    setObjectName(QStringLiteral("languageToggleButton"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (AppSettingsProvider *provider = settings()) {
        connect(provider, &AppSettingsProvider::changed, this, [this] { readLanguage(); });
    }
    connect(this, &QAbstractButton::clicked, this, [this] { toggleLanguage(); });
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] {
        updateGeometry();
        update();
    });
    readLanguage();
}

void LanguageToggleButton::readLanguage()
{
    const AppSettingsProvider *provider = settings();
    // Without settings the button falls back to Arabic, the value the member also starts with.
    m_isArabic = !provider || provider->isCurrentLocalArabic();
    update();
}

void LanguageToggleButton::toggleLanguage()
{
    if (AppSettingsProvider *provider = settings()) {
        TaskScope::of(this).start(
            provider->toggleLanguage(), QStringLiteral("LanguageToggleButton::toggleLanguage"));
    }
}

QString LanguageToggleButton::label() const
{
    return QString::fromUtf8(
        m_isArabic ? Texts::Controls::languageArabic.en : Texts::Controls::languageEnglish.en);
}

QSize LanguageToggleButton::sizeHint() const
{
    return QSize(DesignUnits::wi(buttonWidth), DesignUnits::hi(buttonHeight));
}

void LanguageToggleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (isDown() || underMouse()) {
        QPainterPath path;
        path.addRoundedRect(box, DesignUnits::r(cornerRadius), DesignUnits::r(cornerRadius));
        QColor hover = m_textColor;
        hover.setAlphaF(isDown() ? 0.16f : 0.08f);
        painter.fillPath(path, hover);
    }
    QFont font = AppTextStyle::createTextStyle(textSize);
    font.setWeight(QFont::Medium);
    const QFontMetricsF metrics(font);
    const QString text = label();
    const double icon = DesignUnits::r(iconSide);
    const double gap = DesignUnits::w(iconTextGap);
    // Icon and label are centred as one block: with an icon of 20, a gap of 2 and a label 22 wide,
    // content is 44, and in a box 50 wide left becomes 25 - 22 = 3.
    const double content = icon + gap + metrics.horizontalAdvance(text);
    // Left to right in both languages: icon, then the label.
    const double left = box.center().x() - content / 2;
    const QRectF iconRect(left, box.center().y() - icon / 2, icon, icon);
    AppIcons::languageIcon().paint(painter, iconRect, m_iconColor);
    painter.setFont(font);
    painter.setPen(m_textColor);
    // drawText() with a point expects the baseline, so the ascent is added to the top of the
    // centred text line.
    painter.drawText(
        QPointF(left + icon + gap, box.center().y() - metrics.height() / 2 + metrics.ascent()), text);
}
