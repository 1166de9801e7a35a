/*
 * Shows a fixed-size card saying that all orders must be completed, with a button to go and
 * complete them and two ways back. The constructor places picture, text and buttons in a layout;
 * the close button stays outside it and is put in a top corner by resizeEvent(). Each button first
 * pops the page; the complete button then goes on to openOrdersDialogLogic() with the online flag
 * given at construction.
 */
#include "views/screens/shift/close_orders_error_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/shift_texts.h"
#include "views/constants/app_gradients.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/shift/logout_logic.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/close_page_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr QRgb navy = 0xFF373873;
constexpr QRgb alertRed = 0xFFE84242;

// Filled gives white text on navy, unfilled navy text on white, both with a navy border. The first
// arg() call fills %1 and %2 together, and the later ones take the lowest marker left, so their
// order must follow the numbers.
QString sheet(bool filled)
{
    const QString name = QColor::fromRgba(navy).name();
    return QStringLiteral(
        "QPushButton { background: %1; color: %2; border: %3px solid %4; border-radius: %5px; }")
        .arg(filled ? name : QStringLiteral("white"), filled ? QStringLiteral("white") : name)
        .arg(std::max(1, DesignUnits::ri(1)))
        .arg(name)
        .arg(DesignUnits::ri(12));
}
} // namespace

CloseOrdersErrorDialog::CloseOrdersErrorDialog(bool isOnline, QWidget *parent)
    : QWidget(parent)
    , m_isOnline(isOnline)
{
    setObjectName(QStringLiteral("closeOrdersErrorDialog"));
    // The dialog is still hidden, so Qt delivers the resize event only when it is shown;
    // resizeEvent() uses m_close, which is not set until the end of the constructor.
    setFixedSize(DesignUnits::wi(585), DesignUnits::hi(340));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(
        DesignUnits::wi(24), DesignUnits::hi(40), DesignUnits::wi(24), DesignUnits::hi(28));
    column->setSpacing(DesignUnits::hi(16));
    column->addWidget(new AppAssetImageBox(AppIcons::receiptClose(),
                          AppAssetImageBox::Options {.color = QColor::fromRgba(alertRed),
                              .width = DesignUnits::r(70),
                              .height = DesignUnits::r(70)}),
        0, Qt::AlignHCenter);
    // Made without a parent: the column, already installed on the dialog, takes it in as a child.
    auto *text = new QLabel(tx(Texts::Shift::allOrdersMustBeCompleted));
    text->setObjectName(QStringLiteral("closeOrdersText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    QFont font = AppTextStyle::textStyle22();
    font.setWeight(QFont::Bold);
    text->setFont(font);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(navy).name()));
    column->addWidget(text);
    column->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *complete = new QPushButton(tx(Texts::Shift::completeOrders));
    complete->setObjectName(QStringLiteral("closeOrdersComplete"));
    auto *back = new QPushButton(tx(Texts::Shift::back));
    back->setObjectName(QStringLiteral("closeOrdersBack"));
    QFont label = AppTextStyle::textStyle20();
    label.setWeight(QFont::Bold);
    for (QPushButton *button : {complete, back}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(DesignUnits::wi(198), DesignUnits::hi(58));
        button->setFont(label);
        button->setStyleSheet(sheet(button == complete));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(complete, &QPushButton::clicked, this, [this] { onOpenOrdersDialog(); });
    connect(back, &QPushButton::clicked, this, [] { AppNavigationHandler::popPage(); });
    m_close = new ClosePageButton([] { AppNavigationHandler::popPage(); }, this);
    m_close->setObjectName(QStringLiteral("closeOrdersClose"));
    // No layout manages this button, so its size has to be set by hand.
    m_close->resize(m_close->sizeHint());
}

void CloseOrdersErrorDialog::onOpenOrdersDialog()
{
    // Copied first, because popPage() takes this dialog's page away and nothing after it should
    // touch a member.
    const bool online = m_isOnline;
    AppNavigationHandler::popPage();
    openOrdersDialogLogic(online);
}

void CloseOrdersErrorDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), DesignUnits::r(12), DesignUnits::r(12));
    painter.fillPath(path, AppGradients::shiftGradientConfirm(QRectF(rect()), layoutDirection()));
}

void CloseOrdersErrorDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Right to left puts the button in the left corner. Otherwise a 40-pixel button in a 585-pixel
    // dialog sits at x 545.
    m_close->move(layoutDirection() == Qt::RightToLeft ? 0 : width() - m_close->width(), 0);
    m_close->raise();
}
