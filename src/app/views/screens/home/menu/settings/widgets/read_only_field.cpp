/*
 * Builds the caption and the value box once, in the constructor, with the box's height, font and
 * corner radius taken from the design units of that moment. There is no setter, so showing another
 * value means making a new field.
 */
#include "views/screens/home/menu/settings/widgets/read_only_field.h"

#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/settings/widgets/field_label.h"

#include <QLabel>
#include <QVBoxLayout>

ReadOnlyField::ReadOnlyField(const TextPair &caption, const std::optional<QString> &value, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(6));
    column->addWidget(new FieldLabel(caption));
    // The blank stands in only for a missing value; an empty string that is present stays empty.
    m_value = new QLabel(value.value_or(QStringLiteral(" ")));
    m_value->setObjectName(QStringLiteral("readOnlyValue"));
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setFont(AppTextStyle::textStyle16());
    m_value->setFixedHeight(DesignUnits::hi(44));
    m_value->setStyleSheet(
        QStringLiteral("background: #EEEEEE; border-radius: %1px; color: #4A4A4A;").arg(DesignUnits::ri(8)));
    column->addWidget(m_value);
}

QString ReadOnlyField::valueText() const
{
    // A missing value reads back as the single blank, not as an empty string.
    return m_value->text();
}
