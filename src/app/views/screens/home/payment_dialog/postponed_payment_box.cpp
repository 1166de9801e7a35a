/*
 * Builds the shared two-part layout once and leaves its words to the subclass. The constructor
 * sets no text, because a virtual call made there could not reach the subclass's rebuild(); a
 * subclass has to fill the box itself after construction. Later language changes go through
 * changeEvent().
 */
#include "views/screens/home/payment_dialog/postponed_payment_box.h"

#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/payment_dialog/total_amount_label.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PostponedPaymentBox::PostponedPaymentBox(
    const QString &objectName, const QString &textObjectName, double amount, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(DesignUnits::wi(16), 0, DesignUnits::wi(16), 0);
    row->setSpacing(DesignUnits::wi(12));

    auto *left = new QWidget(this);
    m_left = new QVBoxLayout(left);
    m_left->setContentsMargins(0, 0, 0, 0);
    m_left->setSpacing(DesignUnits::hi(16));
    // This stretch and the one after the text keep the text, and a control placed under it,
    // vertically centred together.
    m_left->addStretch(1);
    m_text = new QLabel(left);
    m_text->setObjectName(textObjectName);
    m_text->setWordWrap(true);
    m_text->setFont(AppTextStyle::textStyle15());
    m_left->addWidget(m_text);
    m_left->addStretch(1);
    row->addWidget(left, 1);

    auto *divider = new QFrame(this);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: #D6D6D6;"));
    row->addWidget(divider);
    row->addWidget(new TotalAmountLabel(amount, std::nullopt, this), 1);
}

QWidget *PostponedPaymentBox::textColumn() const
{
    return m_text->parentWidget();
}

void PostponedPaymentBox::placeUnderText(QWidget *control)
{
    // Inserting right after the text keeps the control above the lower stretch; a second control
    // would land above the first.
    m_left->insertWidget(m_left->indexOf(m_text) + 1, control, 0, Qt::AlignLeading);
}

void PostponedPaymentBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
    QWidget::changeEvent(event);
}
