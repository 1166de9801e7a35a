/*
 * Builds the update dialog and runs one installer download through the shared upgrader provider.
 * The first show event queues the download coroutine, and the provider's change signal leads to
 * follow(), which attaches to the current progress object. Both the provider's and that object's
 * signals end in refresh(), which derives the whole display from progress(). A failure is a
 * negative value, and that alone opens the way out by close button, Escape or Back. A completed
 * download shows the install button instead, which starts the provider's install step.
 */
#include "views/screens/windows_load_update/update_progress_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/windows_auto_upgrader/download_progress.h"
#include "data/providers/windows_auto_upgrader/windows_auto_upgrader_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/login_texts.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/keyboard_listener_support.h"
#include "views/widgets/toast/circular_spinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr QRgb yellow = 0xFFFACE5D;
constexpr QRgb failedRed = 0xFFE84242;
// Design sizes, not pixels: they pass through DesignUnits wherever they are used, so they follow
// the window's scale.
constexpr double radius = 16;
constexpr double bottomHeight = 60;
constexpr double barWidth = 220;

// Looked up on each call instead of being kept in a member, so the coroutines can reach the
// provider without touching the dialog.
WindowsAutoUpgraderProvider &upgrader()
{
    return AppNavigationHandler::getBuildContext().read<WindowsAutoUpgraderProvider>();
}
} // namespace

// Creates the widgets once and leaves fonts, sizes and texts to applySizes() and the refresh() it
// ends with. Both need every member widget to exist, so applySizes() is called only after the
// close button has been made.
UpdateProgressDialog::UpdateProgressDialog(QString build, QString link, QString version, QWidget *parent)
    : QWidget(parent)
    , m_build(std::move(build))
    , m_link(std::move(link))
    , m_version(std::move(version))
{
    setObjectName(QStringLiteral("updateProgressDialog"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    m_logo = new AppAssetImageBox(AppImages::appLogoName());
    m_logo->setObjectName(QStringLiteral("updateLogo"));
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_downloading = new QLabel;
    m_downloading->setObjectName(QStringLiteral("updateDownloading"));
    m_downloading->setAlignment(Qt::AlignCenter);
    column->addWidget(m_downloading);
    column->addStretch(1);

    auto *bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("updateBottom"));
    // The pages are chosen by index in refresh(), so the order they are added in matters: 0
    // spinner, 1 bar with percent, 2 failure text, 3 install button.
    m_bottom = new QStackedLayout(bottom);
    m_spinner = new CircularSpinner(AppColors::brand());
    m_spinner->setObjectName(QStringLiteral("updateSpinner"));
    auto *spinnerBox = new QWidget;
    auto *spinnerRow = new QHBoxLayout(spinnerBox);
    spinnerRow->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_bottom->addWidget(spinnerBox);

    m_barRow = new QWidget;
    auto *barRow = new QHBoxLayout(m_barRow);
    barRow->addStretch(1);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("updateProgressBar"));
    // Thousandths, so the bar moves in finer steps than the whole percent beside it.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    barRow->addWidget(m_bar);
    m_percent = new QLabel;
    m_percent->setObjectName(QStringLiteral("updatePercent"));
    barRow->addWidget(m_percent);
    barRow->addStretch(1);
    m_bottom->addWidget(m_barRow);

    m_failed = new QLabel;
    m_failed->setObjectName(QStringLiteral("updateFailed"));
    m_failed->setAlignment(Qt::AlignCenter);
    m_bottom->addWidget(m_failed);

    auto *installBox = new QWidget;
    auto *installRow = new QHBoxLayout(installBox);
    m_install = new QPushButton;
    m_install->setObjectName(QStringLiteral("updateInstall"));
    m_install->setCursor(Qt::PointingHandCursor);
    m_install->setFocusPolicy(Qt::NoFocus);
    installRow->addWidget(m_install, 0, Qt::AlignCenter);
    m_bottom->addWidget(installBox);
    column->addWidget(bottom);
    connect(m_install, &QPushButton::clicked, this, [this] {
        // The lambda captures nothing and gets the dialog as a parameter. A coroutine copies its
        // parameters into its own frame but not a lambda's captures, which would be gone with the
        // temporary lambda after the first suspension.
        m_tasks.start(
            [](QPointer<UpdateProgressDialog> self) -> QCoro::Task<void> {
                if (self) {
                    co_await upgrader().installDownloadedUpdate();
                }
            }(this),
            QStringLiteral("install update"));
    });

    KeyboardListenerSupport::Callbacks keys;
    keys.onKeyEvent = [this](const QKeyEvent &event) {
        if (event.key() == Qt::Key_Escape || event.key() == Qt::Key_Back) {
            onBack();
        }
    };
    auto *listener = new KeyboardListenerSupport(content, std::move(keys), this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(listener);

    // Not part of the layout: it floats over the content in a top corner, so placeClose() has to
    // position it and applySizes() has to size it.
    m_close = new ClosePageButton([] { AppNavigationHandler::popPage(); }, this);
    m_close->setObjectName(QStringLiteral("updateClose"));

    connect(&upgrader(), &WindowsAutoUpgraderProvider::changed, this, [this] { follow(); });
    applySizes();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { applySizes(); });
}

UpdateProgressDialog::~UpdateProgressDialog() = default;

// A final result in the progress object wins over m_endedWithoutFile, which in turn wins over a
// fraction that stopped moving. For example, an object left at 0.4 with the flag set gives -1, and
// no object at all without the flag gives 0.
double UpdateProgressDialog::progress() const
{
    if (m_progress && (m_progress->isFailed() || m_progress->isComplete())) {
        return m_progress->value();
    }
    if (m_endedWithoutFile) {
        return -1.0;
    }
    return m_progress ? m_progress->value() : 0.0;
}

void UpdateProgressDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, and the download must start only
    // once per dialog.
    if (m_started) {
        return;
    }
    m_started = true;
    // Queued: the dialog may be shown from inside the service's own offer.
    QMetaObject::invokeMethod(
        this, [this] { m_tasks.start(download(), QStringLiteral("installer download")); },
        Qt::QueuedConnection);
}

// Runs across a suspension during which the dialog may be destroyed, so everything after the await
// goes through the guarded pointer and stops when it is null.
QCoro::Task<void> UpdateProgressDialog::download()
{
    QPointer<UpdateProgressDialog> self(this);
    co_await upgrader().startDownloadUpdate(m_build, m_link, m_version);
    if (!self) {
        co_return;
    }
    // Without a file and without an error (the server answered with
    // another status) the download is over all the same: the dialog says
    // it failed and can be closed.
    self->follow();
    if (!upgrader().downloadedFile() && self->progress() >= 0.0) {
        self->m_endedWithoutFile = true;
    }
    self->refresh();
}

// Runs on every provider change, so it connects only when the progress object is a different one;
// otherwise each signal would add another connection. The shared pointer keeps the object alive
// for progress() even if the provider lets go of it, and a null from the provider leaves the last
// one in place.
void UpdateProgressDialog::follow()
{
    const std::shared_ptr<DownloadProgress> current = upgrader().downloadProgress();
    if (current && current != m_progress) {
        m_progress = current;
        connect(current.get(), &DownloadProgress::changed, this, [this] { refresh(); });
    }
    refresh();
}

// Sets every text and visibility afresh from progress() and keeps no state of its own, so it can
// be called at any time and in any order. That is also how a language change reaches the labels.
void UpdateProgressDialog::refresh()
{
    const double value = progress();
    const bool failed = value < 0.0;
    const bool complete = value >= 1.0;
    m_close->setVisible(failed);
    m_downloading->setVisible(!failed && !complete);
    m_downloading->setText(tx(Texts::Login::updateDownloading));
    m_failed->setText(tx(Texts::Login::downloadFailed));
    m_install->setText(tx(Texts::Login::installUpdate) + QStringLiteral(": ") + m_version);
    if (failed) {
        m_bottom->setCurrentIndex(2);
    } else if (complete) {
        m_bottom->setCurrentIndex(3);
    } else if (value == 0.0 || (m_progress && m_progress->isIndeterminate())) {
        m_bottom->setCurrentIndex(0);
    } else {
        m_bottom->setCurrentIndex(1);
        // The two roundings differ: 0.426 sets the bar to 426 and the text to 43%. At 0.996 the
        // text already reads 100%, yet the install page waits for a value of 1.
        m_bar->setValue(int(std::lround(value * 1000)));
        m_percent->setText(QString::number(std::lround(value * 100)) + QStringLiteral("%"));
    }
    placeClose();
}

// Follows the same rule as the close button's visibility: the keys do nothing while the download
// runs or once it is complete.
void UpdateProgressDialog::onBack()
{
    if (progress() < 0.0) {
        AppNavigationHandler::popPage();
    }
}

void UpdateProgressDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Only the rounded shape is filled; the corners outside it are left unpainted.
    path.addRoundedRect(QRectF(rect()), DesignUnits::sp(radius), DesignUnits::sp(radius));
    painter.fillPath(path, Qt::white);
}

void UpdateProgressDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeClose();
}

void UpdateProgressDialog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // New texts need a full refresh, while a new reading direction only moves the close button to
    // the other side.
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        placeClose();
    }
}

// The top corner at the end of the reading direction: in a dialog 640 wide a button 40 wide sits
// at x = 600, or at 0 from right to left. Raising it keeps it above the listener that fills the
// dialog and would otherwise take its clicks.
void UpdateProgressDialog::placeClose()
{
    const int x = layoutDirection() == Qt::RightToLeft ? 0 : width() - m_close->width();
    m_close->move(x, 0);
    m_close->raise();
}

// Runs at construction and on each DesignUnits change, since fixed sizes, fonts and style sheets
// hold computed values that do not rescale by themselves.
void UpdateProgressDialog::applySizes()
{
    const QSizeF window = DesignUnits::instance().windowSize();
    // Half the window each way: a 1280 x 800 window gives a 640 x 400 dialog.
    setFixedSize(int(window.width() / 2), int(window.height() / 2));
    m_logo->setBoxSize(DesignUnits::w(200), DesignUnits::h(70));
    QFont text = AppTextStyle::textStyle20();
    text.setWeight(QFont::Bold);
    m_downloading->setFont(text);
    m_downloading->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::brand().name()));
    m_bottom->parentWidget()->setFixedHeight(DesignUnits::ri(bottomHeight));
    m_spinner->setFixedSize(DesignUnits::ri(36), DesignUnits::ri(36));
    m_bar->setFixedSize(DesignUnits::wi(barWidth), DesignUnits::hi(10));
    m_percent->setFont(AppTextStyle::textStyle16());
    m_failed->setFont(text);
    m_failed->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(failedRed).name()));
    QFont button = AppTextStyle::textStyle18();
    button.setWeight(QFont::Bold);
    m_install->setFont(button);
    m_install->setMinimumSize(DesignUnits::wi(260), DesignUnits::hi(50));
    m_install->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                            "border-radius: %3px; padding: 0 %4px; }")
                                 .arg(QColor::fromRgba(yellow).name(), AppColors::brand().name())
                                 .arg(DesignUnits::ri(12))
                                 .arg(DesignUnits::wi(16)));
    // No layout sizes this button, so it takes its hint here. The refresh after it places the
    // button again, because its x depends on its width.
    m_close->resize(m_close->sizeHint());
    refresh();
}
