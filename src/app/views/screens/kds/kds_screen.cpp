/*
 * Builds the kitchen display page: a header bar above a card grid, both driven by one tickets
 * model. The content sits in an inner widget that is replaced whenever the design units change,
 * and only the choice between active and completed tickets is carried over. The header button and
 * the public toggle share one path, which switches the model, then the grid, then the header. The
 * constructor builds the page first and then, given a build context, starts the update check and
 * the station's services once.
 */
#include "views/screens/kds/kds_screen.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/windows_auto_upgrader/windows_auto_upgrader_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/station_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/kds/items_cards.h"
#include "views/screens/kds/kds_logic.h"
#include "views/screens/kds/kds_receipts_model.h"
#include "views/screens/kds/settings/kds_settings_button.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/app_scaffold.h"
#include "views/widgets/language_toggle_button.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The leading byte is the alpha: 0x40 is 64 of 255, so about a quarter of the blue covers the
// ground.
constexpr QRgb toggleOn = 0x40435CA8;

// The completed-orders toggle: the cart picture, on a pale blue ground
// while the completed view is on.
class CompletedToggle final : public QAbstractButton
{
public:
    explicit CompletedToggle(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("kdsCompletedToggle"));
        setCursor(Qt::PointingHandCursor);
        // A click flips the checked state before clicked() is emitted; redraw() then sets it from
        // the model, which has the last word.
        setCheckable(true);
    }

    QSize sizeHint() const override { return {DesignUnits::ri(45), DesignUnits::ri(45)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(toggleOn));
            painter.drawRoundedRect(QRectF(rect()), DesignUnits::r(10), DesignUnits::r(10));
        }
        // The picture is a centred square of 65 percent of the height: 29.25 for a button 45 high.
        const double side = height() * 0.65;
        AppImages::completedOrdersCart().paint(
            painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    }
};

// "Oldest" above an arrow pointing along the reading direction, towards the
// first column.
class OldestMarker final : public QWidget
{
public:
    explicit OldestMarker(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("kdsOldestMarker"));
        setFixedWidth(DesignUnits::wi(48));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, DesignUnits::hi(14), 0, 0);
        column->setSpacing(DesignUnits::hi(4));
        m_text = new QLabel(this);
        m_text->setObjectName(QStringLiteral("kdsOldestText"));
        QFont font = AppTextStyle::textStyle12();
        font.setBold(true);
        m_text->setFont(font);
        m_text->setAlignment(Qt::AlignCenter);
        column->addWidget(m_text);
        // The arrow is painted, not laid out, so its room is reserved here. Its line lies 14 units
        // below the text and its head reaches 7 further, which fits into 22.
        column->addSpacing(DesignUnits::hi(22));
        column->addStretch();
        m_text->setText(tx(Texts::Kds::oldest));
    }

    QString text() const { return m_text->text(); }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            m_text->setText(tx(Texts::Kds::oldest));
        }
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Measured from the label's laid-out position, so the arrow follows the text when the font
        // or the margins change.
        const double y = m_text->geometry().bottom() + DesignUnits::h(14);
        const double left = width() * 0.2;
        const double right = width() * 0.8;
        QPen pen(Qt::black, std::max(1.5, DesignUnits::r(2.5)));
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(left, y), QPointF(right, y));
        const double head = DesignUnits::r(7);
        // At a width of 48 the line runs from 9.6 to 38.4. Left to right the tip is at 38.4 and
        // the head opens back to 31.4 for a 7-pixel head; right to left the tip is at 9.6 and the
        // head opens to 16.6.
        const double tip = rtl ? left : right;
        const double back = rtl ? tip + head : tip - head;
        painter.drawLine(QPointF(tip, y), QPointF(back, y - head));
        painter.drawLine(QPointF(tip, y), QPointF(back, y + head));
    }

private:
    QLabel *m_text;
};

QLabel *boldLabel(const QString &name, double size, QWidget *parent)
{
    auto *made = new QLabel(parent);
    made->setObjectName(name);
    QFont font = AppTextStyle::createTextStyle(size);
    font.setBold(true);
    made->setFont(font);
    return made;
}

} // namespace

// The page's content for one set of design units. KDSScreen reads its members directly; the model
// and the widgets are created below it, so they go when it is deleted.
class KDSScreen::KDSMainScreen : public QWidget
{
public:
    explicit KDSMainScreen(QWidget *parent)
        : QWidget(parent)
    {
        // Without a build context the model gets no provider and simply has no tickets, so the
        // page can still be built.
        KdsProvider *kds = AppNavigationHandler::hasBuildContext()
            ? &AppNavigationHandler::getBuildContext().read<KdsProvider>()
            : nullptr;
        m_model = new KdsReceiptsModel(kds, this);

        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(DesignUnits::wi(12), DesignUnits::hi(8), DesignUnits::wi(12), 0);
        column->setSpacing(DesignUnits::hi(4));

        // The header reads from left to right in both languages.
        auto *header = new QWidget(this);
        header->setObjectName(QStringLiteral("kdsHeader"));
        header->setLayoutDirection(Qt::LeftToRight);
        auto *bar = new QHBoxLayout(header);
        bar->setContentsMargins(0, 0, 0, 0);
        bar->setSpacing(DesignUnits::wi(10));
        AppAssetImageBox::Options logoSize;
        logoSize.height = DesignUnits::h(40);
        auto *logo = new AppAssetImageBox(AppImages::logo(), logoSize, header);
        logo->setObjectName(QStringLiteral("kdsLogo"));
        bar->addWidget(logo);
        auto *kdsLabel = boldLabel(QStringLiteral("kdsLabel"), 20, header);
        kdsLabel->setText(tx(Texts::Kds::kds));
        bar->addWidget(kdsLabel);
        // This stretch and the equal one after the title share the free width, which keeps the
        // title between the logo group and the buttons.
        bar->addStretch(1);
        m_title = boldLabel(QStringLiteral("kdsCompletedTitle"), 20, header);
        bar->addWidget(m_title);
        bar->addStretch(1);
        auto *language = new LanguageToggleButton(Qt::black, Qt::black, header);
        bar->addWidget(language);
        m_toggle = new CompletedToggle(header);
        // Connected to clicked and not to toggled: redraw() calls setChecked(), which would emit
        // toggled and switch the list again.
        connect(m_toggle, &QAbstractButton::clicked, this, [this] { toggleCompletedOrders(); });
        bar->addWidget(m_toggle);
        bar->addWidget(new KDSSettingsButton(header));
        header->setFixedHeight(DesignUnits::hi(56));
        column->addWidget(header);

        // The cards follow the interface's direction.
        auto *area = new QHBoxLayout;
        area->setContentsMargins(0, 0, 0, 0);
        area->setSpacing(DesignUnits::wi(4));
        m_marker = new OldestMarker(this);
        QSizePolicy keepRoom = m_marker->sizePolicy();
        // Keeps the marker's column while it is hidden, so the grid does not change width, and the
        // cards with it, when the first ticket arrives or the last one goes.
        keepRoom.setRetainSizeWhenHidden(true);
        m_marker->setSizePolicy(keepRoom);
        area->addWidget(m_marker);
        m_grid = new ItemsCards(m_model, this);
        area->addWidget(m_grid, 1);
        column->addLayout(area, 1);

        connect(m_model, &QAbstractItemModel::modelReset, this, [this] { redraw(); });
        connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { redraw(); });
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { redraw(); });
        // The model filled itself in its constructor, before these connections existed, so the
        // first state has to be applied by hand.
        redraw();
    }

    void toggleCompletedOrders()
    {
        // The model resets inside this call, so redraw() and the other listeners run before the
        // grid is told about its new page on the next line.
        m_model->setShowCompleted(!m_model->showCompleted());
        m_grid->setIsInTheCompletedPage(m_model->showCompleted());
        redraw();
    }

    // Takes everything from the model and changes no ticket data, so it can run again at any time,
    // even twice during one toggle.
    void redraw()
    {
        const bool completed = m_model->showCompleted();
        m_title->setText(completed ? tx(Texts::Kds::completedOrders) : QString());
        m_toggle->setChecked(completed);
        m_toggle->update();
        // The marker's room stays; only the marker goes with the list.
        m_marker->setVisible(m_model->rowCount() > 0);
    }

    KdsReceiptsModel *m_model;
    ItemsCards *m_grid;
    QLabel *m_title;
    CompletedToggle *m_toggle;
    OldestMarker *m_marker;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            // The title holds text that is already translated and has to be set again in the new
            // language.
            redraw();
        }
        QWidget::changeEvent(event);
    }
};

KDSScreen::KDSScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("kdsScreen"));
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    build();
    // Every size is in design units: a new window size builds the page anew.
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &KDSScreen::build);

    if (AppNavigationHandler::hasBuildContext()) {
        auto &upgrader = AppNavigationHandler::getBuildContext().read<WindowsAutoUpgraderProvider>();
        // Started in the scope of the screen rather than of the inner content, since a new window
        // size replaces the latter.
        TaskScope::of(this).start(
            upgrader.checkVersionAndShowUpdateDialog(), QStringLiteral("installer check"));
        // Called here and not in build(), so that resizing the window does not start the services
        // again.
        firstCallOnKDS();
    }
}

KDSScreen::~KDSScreen() = default;

void KDSScreen::build()
{
    // Read before the old content is let go; on the first build there is none and the active
    // tickets are shown.
    const bool completed = m_main && m_main->m_model->showCompleted();
    if (m_scaffold) {
        layout()->removeWidget(m_scaffold);
        m_scaffold->hide();
        // The old page leaves the layout and the screen at once but is deleted from the event
        // loop, since a handler of one of its widgets may still be running.
        m_scaffold->deleteLater();
    }
    m_main = new KDSMainScreen(nullptr);
    // New content starts with the active tickets, so a single toggle restores the completed view
    // and brings model, grid and header into step.
    if (completed) {
        m_main->toggleCompletedOrders();
    }
    AppScaffold::Options page;
    page.backgroundColor = Qt::white;
    m_scaffold = new AppScaffold(m_main, page);
    // Added last, with the list already chosen, so the page does not appear with the wrong tickets
    // first.
    layout()->addWidget(m_scaffold);
}

bool KDSScreen::showCompletedOrders() const
{
    return m_main->m_model->showCompleted();
}

void KDSScreen::toggleCompletedOrders()
{
    m_main->toggleCompletedOrders();
}

// The grid, like the model below, belongs to the current content. The next build() replaces both,
// so callers should ask again instead of keeping the pointer.
ItemsCards *KDSScreen::grid() const
{
    return m_main->m_grid;
}

KdsReceiptsModel *KDSScreen::model() const
{
    return m_main->m_model;
}
