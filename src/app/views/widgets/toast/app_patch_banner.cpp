/*
 * Builds a one-row banner from a mark, a label and a picture, with the banner type deciding the
 * mark, the picture, the fill colour and the text. The type is fixed at construction, so going
 * from download to restart takes a new banner. The constructor sets the text through
 * retranslate(), and changeEvent() calls it again when the application language changes.
 */
#include "views/widgets/toast/app_patch_banner.h"
#include "views/constants/app_images.h"

#include "common_functionality_framework/app_shell.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/feedback_texts.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/toast/circular_spinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
constexpr double sidePadding = 20;
constexpr double markSide = 20;
constexpr double markGap = 15;

} // namespace

AppPatchBanner::AppPatchBanner(AppPatchToastType type, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("appPatchBanner"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const bool loading = type == AppPatchToastType::loadingUpdate;

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(DesignUnits::wi(sidePadding), 0, DesignUnits::wi(sidePadding), 0);
    row->setSpacing(0);
    // Without a spinner an empty widget holds the place, so the text starts at the same point in
    // both kinds: 20 + 20 + 15 = 55 design units from the start side.
    QWidget *mark = loading ? new CircularSpinner(Qt::white, this) : new QWidget(this);
    mark->setObjectName(loading ? QStringLiteral("patchSpinner") : QStringLiteral("patchMark"));
    mark->setFixedSize(DesignUnits::ri(markSide), DesignUnits::ri(markSide));
    row->addWidget(mark);
    row->addSpacing(DesignUnits::wi(markGap));

    m_label->setObjectName(QStringLiteral("patchText"));
    QFont font = AppTextStyle::textStyle18();
    font.setWeight(QFont::DemiBold);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    row->addWidget(m_label);
    // The stretch takes the spare width and pushes the picture to the end side.
    row->addStretch(1);
    AppAssetImageBox::Options image;
    image.color = QColor(Qt::white);
    image.width = DesignUnits::r(markSide);
    image.height = DesignUnits::r(markSide);
    // Created without a parent; adding it to the installed layout makes it a child of the banner,
    // which then owns it.
    auto *picture = new AppAssetImageBox(loading ? AppImages::cloudDownload() : AppImages::alert(), image);
    picture->setObjectName(QStringLiteral("patchImage"));
    picture->setFixedSize(DesignUnits::ri(markSide), DesignUnits::ri(markSide));
    row->addWidget(picture);
    retranslate();
}

QString AppPatchBanner::text() const
{
    return m_label->text();
}

// The fill is painted here because a plain QWidget subclass draws no background of its own. It
// covers the whole banner, and the child widgets are drawn on top.
void AppPatchBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(
        rect(), QColor::fromRgba(m_type == AppPatchToastType::loadingUpdate ? 0xFF2196F3 : 0xFFF9A825));
}

void AppPatchBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

void AppPatchBanner::retranslate()
{
    m_label->setText(tx(m_type == AppPatchToastType::loadingUpdate ? Texts::Feedback::loadingPatchToast
                                                                   : Texts::Feedback::needRestartPatchToast));
}
