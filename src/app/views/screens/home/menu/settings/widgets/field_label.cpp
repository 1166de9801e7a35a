/*
 * Styles a caption and styles it again when the design units or the language change. A label made
 * from a text pair looks its text up again each time, while one made from a plain string leaves
 * m_pair empty and keeps its text.
 */
#include "views/screens/home/menu/settings/widgets/field_label.h"

#include "l10n/app_localizations.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QEvent>

FieldLabel::FieldLabel(const TextPair &text, QWidget *parent)
    : QLabel(parent)
    , m_pair(text)
{
    applyLook();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &FieldLabel::applyLook);
}

FieldLabel::FieldLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    applyLook();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &FieldLabel::applyLook);
}

void FieldLabel::applyLook()
{
    if (m_pair) {
        setText(tx(*m_pair));
    }
    QFont font = AppTextStyle::textStyle14();
    font.setWeight(QFont::Medium);
    setFont(font);
    QPalette look = palette();
    look.setColor(QPalette::WindowText, QColor(0xFF6B6B6B));
    setPalette(look);
    setWordWrap(true);
}

void FieldLabel::changeEvent(QEvent *event)
{
    // Setting the font and palette in applyLook sends change events back here, so reacting to the
    // language change alone keeps this from looping.
    if (event->type() == QEvent::LanguageChange) {
        applyLook();
    }
    QLabel::changeEvent(event);
}
