/*
 * Shows the shift and orders reports as a column of page buttons beside a sheet with the selected
 * image. updatePages works out which pages the settings allow; redraw rebuilds the buttons and
 * asks getReceipt for the selected image. getReceipt answers from m_reportImages or starts a task
 * that fills it and calls redraw again, so the sheet first shows a spinner and then the picture.
 * Selecting a page, a change of the restaurant provider and a language change all end in redraw.
 */
#include "views/screens/home/menu/reports/reports_screen.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/main_api_controller.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/toolbar_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/reports/reports_logic.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/toast/circular_spinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr double panelWidth = 306;
constexpr double areaWidth = 621;
constexpr double frameHeight = 658;
constexpr double sheetWidth = 302;

// The page as an int, because m_reportImages and m_rendering are keyed by int.
int key(ReportPageType page)
{
    return int(page);
}

// Whatever is not shiftReport counts as the orders report. A third page type would need its own
// branch here, in objectNameOf and in getReceipt.
const TextPair &label(ReportPageType page)
{
    return page == ReportPageType::shiftReport ? Texts::Toolbar::shiftReport : Texts::Toolbar::ordersReport;
}

QString objectNameOf(ReportPageType page)
{
    return page == ReportPageType::shiftReport ? QStringLiteral("reportsPageShift")
                                               : QStringLiteral("reportsPageOrders");
}

class PictureView : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        AppImages::appLogoName().paint(painter, QRectF(rect()));
    }
};

} // namespace

ReportsScreen::ReportsScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reportsScreen"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Panel 306, gap 51, area 621 and right margin 24 make 1002 design units. The row below uses
    // the same gap and margin, so a change to one of them has to be made in both places.
    setFixedWidth(DesignUnits::wi(panelWidth + 51 + areaWidth + 24));
    setFixedHeight(DesignUnits::hi(frameHeight + 100));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    auto *close = new ClosePageButton([this] { onClose(); }, this);
    close->setObjectName(QStringLiteral("reportsClose"));
    top->addWidget(close);
    outer->addLayout(top);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, DesignUnits::wi(24), DesignUnits::hi(16));
    row->setSpacing(DesignUnits::wi(51));
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("reportsPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background on the panel itself; a rule without a selector would
    // also reach the logo and the page buttons inside it.
    panel->setStyleSheet(QStringLiteral("#reportsPanel { background: #F5F5F5; }"));
    panel->setFixedWidth(DesignUnits::wi(panelWidth));
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(
        DesignUnits::wi(16), DesignUnits::hi(16), DesignUnits::wi(16), DesignUnits::hi(16));
    panelColumn->setSpacing(DesignUnits::hi(24));
    auto *logo = new PictureView(panel);
    logo->setFixedSize(DesignUnits::wi(150), DesignUnits::hi(40));
    panelColumn->addWidget(logo, 0, Qt::AlignHCenter);
    m_buttons = new QVBoxLayout;
    m_buttons->setSpacing(DesignUnits::hi(12));
    panelColumn->addLayout(m_buttons);
    panelColumn->addStretch(1);
    row->addWidget(panel);

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("reportsArea"));
    m_area->setFixedWidth(DesignUnits::wi(areaWidth));
    auto *areaColumn = new QVBoxLayout(m_area);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    // The stretch comes before the frame, so spare height gathers above it and the frame rests at
    // the bottom.
    areaColumn->addStretch(1);
    auto *frame = new QWidget(m_area);
    frame->setObjectName(QStringLiteral("reportsFrame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#reportsFrame { background: #EEEEEE; border-radius: %1px; }")
                             .arg(DesignUnits::ri(12)));
    frame->setFixedHeight(DesignUnits::hi(frameHeight));
    auto *frameColumn = new QVBoxLayout(frame);
    frameColumn->setContentsMargins(0, DesignUnits::hi(16), 0, DesignUnits::hi(16));
    auto *sheet = new QWidget(frame);
    sheet->setObjectName(QStringLiteral("reportsSheet"));
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(QStringLiteral("#reportsSheet { background: white; }"));
    sheet->setFixedWidth(DesignUnits::wi(sheetWidth));
    auto *sheetColumn = new QVBoxLayout(sheet);
    sheetColumn->setContentsMargins(0, 0, 0, 0);
    sheetColumn->setSpacing(0);
    m_progress = new CircularSpinner(AppColors::brand(), sheet);
    m_progress->setFixedSize(DesignUnits::ri(40), DesignUnits::ri(40));
    m_progress->setObjectName(QStringLiteral("reportsProgress"));
    // Spinner and preview have the same stretch, and redraw shows one of them at a time for a
    // selected page, so the visible one gets the free height.
    sheetColumn->addWidget(m_progress, 1, Qt::AlignCenter);
    m_sheet = new QScrollArea(sheet);
    m_sheet->setObjectName(QStringLiteral("reportsPreview"));
    m_sheet->setFrameShape(QFrame::NoFrame);
    m_sheet->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("reportsPreviewImage"));
    m_picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_picture->setStyleSheet(QStringLiteral("background: white;"));
    // The scroll area now owns the label. It is left non-resizable, so the label keeps the size
    // that redraw gives it and a long report scrolls.
    m_sheet->setWidget(m_picture);
    sheetColumn->addWidget(m_sheet, 1);
    m_display = new QPushButton(sheet);
    m_display->setObjectName(QStringLiteral("reportsDisplay"));
    m_display->setCursor(Qt::PointingHandCursor);
    m_display->setFixedHeight(DesignUnits::hi(48));
    QFont displayFont = AppTextStyle::createTextStyle(16);
    displayFont.setBold(true);
    m_display->setFont(displayFont);
    m_display->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; }")
                                 .arg(AppColors::brand().name()));
    // The image is looked up at the click, so the dialog gets the page selected at that moment,
    // and in full size rather than as the pixmap scaled for the sheet.
    connect(m_display, &QPushButton::clicked, this, [this] {
        if (auto image = shownImage()) {
            displayReportDialog(*image);
        }
    });
    sheetColumn->addWidget(m_display);
    frameColumn->addWidget(sheet, 1, Qt::AlignHCenter);
    areaColumn->addWidget(frame);
    row->addWidget(m_area);
    outer->addLayout(row, 1);

    // Without the provider there is no signal to follow, and updatePages then offers both pages.
    if (auto *restaurant = MainApiController::findService<RestaurantProvider>()) {
        connect(restaurant, &RestaurantProvider::changed, this, [this] {
            updatePages();
            redraw();
        });
    }
    updatePages();
    redraw();
}

ReportsScreen::~ReportsScreen() = default;

// Missing settings hide nothing: both pages are offered until a settings object says otherwise.
// Then each flag decides for its own page, with the shift report placed before the orders report.
void ReportsScreen::updatePages()
{
    const auto *restaurant = MainApiController::findService<RestaurantProvider>();
    const RestaurantSettings *settings = restaurant ? restaurant->restaurantSettings().get() : nullptr;
    QList<ReportPageType> pages;
    if (!settings || settings->print_shift_reports) {
        pages.append(ReportPageType::shiftReport);
    }
    if (!settings || settings->print_sales_reports) {
        pages.append(ReportPageType::ordersReport);
    }
    m_pages = pages;
    // Just an empty selection is filled, so a later settings change does not move it. With
    // print_shift_reports off and print_sales_reports on, the list starts with ordersReport and
    // that page is selected.
    if (!m_selected && !m_pages.isEmpty()) {
        m_selected = m_pages.first();
    }
}

void ReportsScreen::onSelectPage(ReportPageType page)
{
    m_selected = page;
    redraw();
}

void ReportsScreen::onClose()
{
    // The check keeps a tap from popping some other page when this screen is not the one on top.
    if (AppNavigationHandler::isCurrentPage(this)) {
        AppNavigationHandler::popPage();
    }
}

std::optional<QImage> ReportsScreen::shownImage() const
{
    if (!m_selected) {
        return std::nullopt;
    }
    // A page without an entry gives an empty optional, so a page still rendering and one whose
    // rendering failed look the same to the caller.
    return m_reportImages.value(key(*m_selected));
}

// Does not wait for a rendering: the caller gets nullopt now, and the picture arrives through the
// redraw at the end of the task.
std::optional<QImage> ReportsScreen::getReceipt(ReportPageType page)
{
    if (const std::optional<QImage> stored = m_reportImages.value(key(page))) {
        return stored;
    }
    // A redraw during the wait, for instance on a language change, must not start the same report
    // a second time.
    if (m_rendering.contains(key(page))) {
        return std::nullopt;
    }
    // The mark has to be set before the task starts: a QCoro task runs at once up to its first
    // suspension, and one that finished without suspending would otherwise clear the mark before
    // it was set.
    m_rendering.insert(key(page));
    TaskScope::of(this).start(
        [](QPointer<ReportsScreen> self, ReportPageType rendered) -> QCoro::Task<> {
            std::optional<QImage> image;
            if (rendered == ReportPageType::shiftReport) {
                image = co_await getShiftSummaryReceipt();
            } else {
                image = co_await getOrdersSummaryReceipt();
            }
            // The screen may have been destroyed during the wait. The QPointer is then null and no
            // member may be touched.
            if (!self) {
                co_return;
            }
            self->m_rendering.remove(key(rendered));
            self->m_reportImages.insert(key(rendered), image);
            // If the user has moved to the other page meanwhile, the image is just stored for
            // later. A failed rendering must not redraw either: getReceipt would find no image,
            // start again and could loop without end, so the spinner stays until something else
            // redraws.
            if (image && self->m_selected == rendered) {
                self->redraw();
            }
        }(QPointer<ReportsScreen>(this), page),
        QStringLiteral("rendering a report"));
    return std::nullopt;
}

void ReportsScreen::redraw()
{
    // redraw can run inside the clicked signal of one of these buttons. Deleting that button
    // directly would destroy the sender during its own signal, so the deletion waits for the event
    // loop.
    for (auto *button : m_pageButtons) {
        button->deleteLater();
    }
    m_pageButtons.clear();
    for (const ReportPageType page : m_pages) {
        auto *button = new QPushButton(tx(label(page)));
        button->setObjectName(objectNameOf(page));
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(DesignUnits::hi(60));
        QFont font = AppTextStyle::createTextStyle(16);
        font.setBold(true);
        button->setFont(font);
        const bool selected = m_selected == page;
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; }")
                .arg(selected ? AppColors::brand().name() : QStringLiteral("white"),
                    selected ? QStringLiteral("white") : QStringLiteral("#878787"))
                .arg(DesignUnits::ri(10)));
        connect(button, &QPushButton::clicked, this, [this, page] { onSelectPage(page); });
        // The button was made without a parent; adding it to the layout gives it to the panel.
        m_buttons->addWidget(button);
        m_pageButtons.append(button);
    }
    // When the settings allow neither page there is nothing selected, and the whole sheet area is
    // hidden.
    m_area->setVisible(m_selected.has_value());
    if (!m_selected) {
        return;
    }
    const std::optional<QImage> image = getReceipt(*m_selected);
    // An image that is present but null counts as not ready, so an empty picture is not offered
    // for display.
    const bool ready = image && !image->isNull();
    m_progress->setVisible(!ready);
    m_sheet->setVisible(ready);
    m_display->setVisible(ready);
    m_display->setText(tx(Texts::Toolbar::display));
    if (ready) {
        // The height follows the width: where the sheet is 302 pixels wide, an image of 604 by
        // 2000 becomes 302 by 1000. The stored image is left as it is.
        m_picture->setPixmap(
            QPixmap::fromImage(image->scaledToWidth(DesignUnits::wi(sheetWidth), Qt::SmoothTransformation)));
        // The scroll area does not resize its widget, so the label has to take the new pixmap's
        // size itself; otherwise the scroll range would stay that of the previous picture.
        m_picture->adjustSize();
    }
}

void ReportsScreen::changeEvent(QEvent *event)
{
    // Button texts are set in redraw and so follow the language. Reports already in m_reportImages
    // are not rendered again.
    if (event->type() == QEvent::LanguageChange) {
        redraw();
    }
    QWidget::changeEvent(event);
}
