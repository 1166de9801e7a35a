/*
 * Hands a ready text and its style to the shared money label, with the gap fixed at 2 design
 * units.
 */
#include "views/widgets/riyal_money_label_with_label.h"

#include "views/constants/app_text_style.h"

namespace {
constexpr double defaultSize = 22;

RiyalMoneyAmount::Style styleOf(const RiyalMoneyLabelWithLabel::Options &o)
{
    QFont font = o.textStyle.value_or(AppTextStyle::createTextStyle(defaultSize));
    // Only the default font is made bold; a font from the caller keeps its weight.
    if (!o.textStyle) {
        font.setBold(true);
    }
    return RiyalMoneyAmount::Style {font, o.textColor, o.alignment, o.iconColor, 2};
}
} // namespace

RiyalMoneyLabelWithLabel::RiyalMoneyLabelWithLabel(const Options &options, QWidget *parent)
    : RiyalMoneyAmount(std::nullopt, options.label, false, styleOf(options), parent)
{ }
