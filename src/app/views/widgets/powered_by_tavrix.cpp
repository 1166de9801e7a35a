/*
 * Lays out a text, a logo and a second text in one centred row. The constructor creates the three
 * parts once, and applySizes() then gives them their scaled sizes, both at the start and again
 * whenever DesignUnits reports a change. Both texts are taken from the English entry directly, so
 * a language change does not alter them.
 */
#include "views/widgets/powered_by_tavrix.h"

#include "l10n/texts/controls_texts.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/app_asset_image_box.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr double lineHeight = 20;
constexpr double textSize = 12;
constexpr double logoSide = 20;
constexpr double gap = 4;
} // namespace

PoweredByTavrix::PoweredByTavrix(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("poweredByTavrix"));
    setLayoutDirection(Qt::LeftToRight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The same in both languages.
    m_poweredBy = new QLabel(QString::fromUtf8(Texts::Controls::poweredBy.en), this);
    m_logo = new AppAssetImageBox(AppImages::logo(), this);
    m_name = new QLabel(QString::fromUtf8(Texts::Controls::productName.en), this);
    // Equal stretches at both ends share the spare width and so keep the three parts in the
    // middle.
    row->addStretch(1);
    row->addWidget(m_poweredBy);
    row->addWidget(m_logo);
    row->addWidget(m_name);
    row->addStretch(1);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { applySizes(); });
    // Called last, because it uses the layout, both labels and the logo.
    applySizes();
}

void PoweredByTavrix::applySizes()
{
    setFixedHeight(DesignUnits::hi(lineHeight));
    layout()->setSpacing(DesignUnits::wi(gap));
    const QFont font = AppTextStyle::createTextStyle(textSize);
    m_poweredBy->setFont(font);
    m_name->setFont(font);
    const double side = DesignUnits::r(logoSide);
    m_logo->setBoxSize(side, side);
    m_logo->setFixedSize(DesignUnits::ri(logoSide), DesignUnits::ri(logoSide));
}
