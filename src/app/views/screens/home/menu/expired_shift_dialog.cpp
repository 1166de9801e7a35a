/*
 * Draws a white rounded card with a picture at the top and one centred, wrapped text at the
 * bottom. The constructor builds the layout once; applySizes redoes margins, font and sizes when
 * DesignUnits changes, and retranslate refills the text when the language does.
 */
#include "views/screens/home/menu/expired_shift_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/menu_texts.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/app_asset_image_box.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// In design units. Of the 350 in height, the two margins take 40 and the picture 200, which leaves
// 110 for the text and the spacing.
constexpr double dialogWidth = 500;
constexpr double dialogHeight = 350;
constexpr double pictureHeight = 200;

} // namespace

ExpiredShiftDialog::ExpiredShiftDialog(QWidget *parent)
    : QWidget(parent)
    , m_picture(new AppAssetImageBox(AppImages::invalidTime(), this))
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("expiredShiftDialog"));
    m_text->setObjectName(QStringLiteral("expiredShiftText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_picture);
    column->addStretch();
    column->addWidget(m_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &ExpiredShiftDialog::applySizes);
    // Has to follow the creation of the layout, since applySizes uses layout() without a null
    // check.
    applySizes();
    retranslate();
}

QString ExpiredShiftDialog::text() const
{
    return m_text->text();
}

void ExpiredShiftDialog::applySizes()
{
    layout()->setContentsMargins(
        DesignUnits::wi(20), DesignUnits::hi(20), DesignUnits::wi(20), DesignUnits::hi(20));
    m_picture->setFixedHeight(DesignUnits::hi(pictureHeight));
    QFont font = AppTextStyle::createTextStyle(18);
    font.setWeight(QFont::DemiBold);
    m_text->setFont(font);
    // sizeHint is computed from the current scale on each call, so this locks the card to the new
    // size.
    setFixedSize(sizeHint());
}

void ExpiredShiftDialog::retranslate()
{
    m_text->setText(tx(Texts::Menu::shiftExceededAllowedTime));
}

QSize ExpiredShiftDialog::sizeHint() const
{
    return QSize(DesignUnits::wi(dialogWidth), DesignUnits::hi(dialogHeight));
}

void ExpiredShiftDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void ExpiredShiftDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), DesignUnits::r(16), DesignUnits::r(16));
    painter.fillPath(path, Qt::white);
}
