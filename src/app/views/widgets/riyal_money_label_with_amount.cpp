/*
 * Hands a number and its options to the shared money label, which does the formatting, measuring
 * and drawing for it.
 */
#include "views/widgets/riyal_money_label_with_amount.h"

namespace {
RiyalMoneyAmount::Style styleOf(const RiyalMoneyLabelWithAmount::Options &o)
{
    return RiyalMoneyAmount::Style {o.textStyle, o.textColor, o.alignment, o.iconColor, o.gap};
}
} // namespace

RiyalMoneyLabelWithAmount::RiyalMoneyLabelWithAmount(const Options &options, QWidget *parent)
    : RiyalMoneyAmount(options.amount, std::nullopt, options.shortForm, styleOf(options), parent)
{ }
