/*
 * Shows an amount in large figures under a caption, with an optional red line for what is still
 * missing. The constructor builds the column once; retranslate() then fills in whatever depends on
 * the language or the remainder, so setRemaining() and a language change both go through it. The
 * figures are sized on a separate path: each resize runs fitAmount(), which starts again from full
 * size and shrinks them as needed.
 */
#include "views/screens/home/payment_dialog/total_amount_label.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/payment_texts.h"
#include "logic/money_format.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/riyal_money_label_with_amount.h"

#include <QEvent>

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QColor remainingRed = QColor::fromRgba(0xFFF83A3A);
} // namespace

TotalAmountLabel::TotalAmountLabel(double amount, std::optional<double> remaining, QWidget *parent)
    : QWidget(parent)
    , m_amount(amount)
    , m_remaining(remaining)
{
    setObjectName(QStringLiteral("paymentTotalAmount"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(6));
    column->addStretch(1);
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(AppTextStyle::textStyle18());
    column->addWidget(m_title);

    QFont big = AppTextStyle::createTextStyle(34);
    big.setBold(true);
    RiyalMoneyLabelWithAmount::Options options;
    options.amount = amount;
    options.textStyle = big;
    options.textColor = AppColors::brand();
    options.iconColor = AppColors::brand();
    options.shortForm = true;
    m_amountLabel = new RiyalMoneyLabelWithAmount(options, this);
    m_amountLabel->setObjectName(QStringLiteral("paymentTotalAmountValue"));
    column->addWidget(m_amountLabel, 0, Qt::AlignHCenter);

    m_remainingLabel = new QLabel(this);
    m_remainingLabel->setObjectName(QStringLiteral("paymentRemaining"));
    m_remainingLabel->setAlignment(Qt::AlignCenter);
    QFont small = AppTextStyle::textStyle15();
    m_remainingLabel->setFont(small);
    m_remainingLabel->setStyleSheet(QStringLiteral("color: %1;").arg(remainingRed.name()));
    column->addWidget(m_remainingLabel);
    column->addStretch(1);
    // The caption and the red line have no text until this first call.
    retranslate();
}

void TotalAmountLabel::setRemaining(std::optional<double> remaining)
{
    m_remaining = remaining;
    retranslate();
}

// isHidden() looks at the label's own flag, so the answer is right even before the window is on
// screen, when isVisible() would still be false.
QString TotalAmountLabel::remainingText() const
{
    return m_remainingLabel->isHidden() ? QString() : m_remainingLabel->text();
}

void TotalAmountLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitAmount();
}

void TotalAmountLabel::fitAmount()
{
    // Large figures, made smaller until the amount fits the column.
    QFont font = AppTextStyle::createTextStyle(34);
    font.setBold(true);
    RiyalMoneyAmount::Style style;
    style.textColor = AppColors::brand();
    style.iconColor = AppColors::brand();
    // Until the widget has a width, 144 design units stand in for it.
    const int room = width() > 0 ? width() : DesignUnits::wi(144);
    for (;;) {
        style.textStyle = font;
        m_amountLabel->setStyle(style);
        if (m_amountLabel->sizeHint().width() <= room || font.pixelSize() <= 8) {
            break;
        }
        // Cutting the fraction off makes each step at least one pixel smaller, so the loop ends:
        // 20 goes to 18, 16, 14, 12, 10, 9 and then 8, where it stops even if the amount is still
        // too wide.
        font.setPixelSize(std::max(8, int(font.pixelSize() * 0.9)));
    }
}

void TotalAmountLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void TotalAmountLabel::retranslate()
{
    m_title->setText(tx(Texts::Payment::total));
    // Only a positive remainder is shown: change owed is not "remaining".
    const bool show = m_remaining && *m_remaining > 0;
    // With 12.5 missing the line appears; with 0, -5 or no value it is hidden and emptied.
    m_remainingLabel->setVisible(show);
    if (show) {
        m_remainingLabel->setText(
            tx(Texts::Payment::remaining) + QStringLiteral(" : ") + moneyDecimalPlacesHandler(*m_remaining));
    } else {
        m_remainingLabel->clear();
    }
}
