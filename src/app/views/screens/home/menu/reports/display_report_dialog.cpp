/*
 * Shows a report image in a narrow sheet that scrolls vertically, with buttons to print or close
 * it. The image is kept as it was given for printing, while the label shows a copy scaled to the
 * sheet. The width is fixed once, but fitHeight takes the height from the host window, both at
 * construction and again at each showing. Both buttons close the sheet only while it is the
 * current page.
 */
#include "views/screens/home/menu/reports/display_report_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/toolbar_texts.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/reports/reports_logic.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr double sheetWidth = 302;
constexpr double margin = 36;

// The text colour is also passed to the icon, so label and icon match. Sizes are scaled once, when
// the button is created.
QPushButton *rowButton(const QString &name, const TextPair &label, const AppImageIcon &icon,
    const QColor &fill, const QColor &text, QWidget *parent)
{
    auto *button = new QPushButton(tx(label), parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(DesignUnits::hi(38));
    const int side = DesignUnits::ri(18);
    button->setIcon(QIcon(icon.pixmap(QSize(side, side), text)));
    QFont font = AppTextStyle::createTextStyle(14);
    font.setBold(true);
    button->setFont(font);
    // QColor::name() gives red, green and blue without alpha, so a translucent fill would come out
    // opaque.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; }")
            .arg(fill.name(), text.name())
            .arg(DesignUnits::ri(8)));
    return button;
}
} // namespace

DisplayReportDialog::DisplayReportDialog(QImage image, QWidget *parent)
    : QWidget(parent)
    , m_image(std::move(image))
{
    setObjectName(QStringLiteral("displayReportDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(DesignUnits::wi(sheetWidth));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(8));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("displayReportScroll"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea { background: white; border-radius: %1px; }").arg(DesignUnits::ri(8)));
    auto *picture = new QLabel;
    picture->setObjectName(QStringLiteral("displayReportImage"));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picture->setStyleSheet(QStringLiteral("background: white;"));
    // A null image leaves the label empty, and the sheet still opens with its buttons.
    if (!m_image.isNull()) {
        // Scaling keeps the proportions: unscaled, a picture of 604 x 2000 is shown as 302 x 1000.
        // m_image itself is not changed.
        picture->setPixmap(
            QPixmap::fromImage(m_image.scaledToWidth(DesignUnits::wi(sheetWidth), Qt::SmoothTransformation)));
    }
    // The picture has to be set before this call, because a scroll area that does not resize its
    // widget gives it its size hint at this moment. The scroll area also becomes the label's
    // owner.
    scroll->setWidget(picture);
    column->addWidget(scroll, 1);
    auto *row = new QHBoxLayout;
    row->setSpacing(DesignUnits::wi(8));
    auto *print = rowButton(QStringLiteral("displayReportPrint"), Texts::Toolbar::print, AppIcons::printer(),
        QColor(0xFF19A03F), Qt::white, this);
    connect(print, &QPushButton::clicked, this, [this] {
        // Printing comes before the pop, as it reads a member of the dialog. The page check comes
        // after it, so a page that has appeared on top by then is not closed by mistake.
        printReceiptImage(m_image);
        if (AppNavigationHandler::isCurrentPage(this)) {
            AppNavigationHandler::popPage();
        }
    });
    auto *close = rowButton(QStringLiteral("displayReportClose"), Texts::Toolbar::close,
        AppIcons::receiptClose(), Qt::white, QColor(0xFFD23030), this);
    close->setFixedWidth(DesignUnits::wi(102));
    connect(close, &QPushButton::clicked, this, [this] {
        if (AppNavigationHandler::isCurrentPage(this)) {
            AppNavigationHandler::popPage();
        }
    });
    m_print = print;
    m_close = close;
    // The print button takes the width that the fixed close button leaves: unscaled 302 - 102 - 8
    // = 192.
    row->addWidget(print, 1);
    row->addWidget(close);
    column->addLayout(row);
    fitHeight();
}

void DisplayReportDialog::showEvent(QShowEvent *event)
{
    // The window may have changed its height since construction, so the height is worked out again
    // before the sheet appears.
    fitHeight();
    QWidget::showEvent(event);
}

void DisplayReportDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_print->setText(tx(Texts::Toolbar::print));
        m_close->setText(tx(Texts::Toolbar::close));
    }
    QWidget::changeEvent(event);
}

// Leaves the margin of 36 above and below but does not go under 200. Unscaled, a window 776 high
// gives 776 - 72 = 704, and one 250 high would give 178 and is raised to 200. Without a parent,
// the design height of 776 stands in for the window.
void DisplayReportDialog::fitHeight()
{
    const QWidget *host = parentWidget() ? parentWidget()->window() : nullptr;
    const int available = host ? host->height() : DesignUnits::hi(776);
    setFixedHeight(std::max(DesignUnits::hi(200), available - 2 * DesignUnits::hi(margin)));
}
