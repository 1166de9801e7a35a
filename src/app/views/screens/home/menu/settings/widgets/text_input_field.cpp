/*
 * Stacks a FieldLabel over an AppTextInputField in a column without margins, and hands the
 * caller's name, first text, keyboard type and change callback on to the field through its
 * options.
 */
#include "views/screens/home/menu/settings/widgets/text_input_field.h"

#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/settings/widgets/field_label.h"

#include <QVBoxLayout>

TextInputField::TextInputField(const TextPair &caption, const QString &name,
    const std::optional<QString> &initialText, Qt::InputMethodHints keyboardType,
    std::function<void(const QString &)> onChanged, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The gap is worked out once, at construction.
    column->setSpacing(DesignUnits::hi(6));
    column->addWidget(new FieldLabel(caption));
    AppTextInputField::Options options;
    options.name = name;
    options.initialValue = initialText;
    options.keyboardType = keyboardType;
    // The callback is moved through the options into the field, so this widget keeps no copy of
    // it.
    options.onChanged = std::move(onChanged);
    options.textAlign = Qt::AlignHCenter;
    options.textStyle = AppTextStyle::textStyle16();
    options.fillColor = QColor(0xFFF2F2F2);
    options.borderRadius = 8;
    options.height = 44;
    options.autofocus = false;
    options.unfocusOnTapOutside = true;
    m_field = new AppTextInputField(std::move(options));
    // Adding the field to the column also makes this widget its parent, and so its owner.
    column->addWidget(m_field);
}
