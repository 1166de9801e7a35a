/*
 * Builds the card with a picture, a message and the retest button, and starts the synchronisation
 * when the button is pressed. Sizes and fonts are set in `applySizes`, which runs again when the
 * design units change; the texts are set in `retranslate`, which runs again on a language change.
 * The white rounded background is painted by hand.
 */
#include "views/screens/home/menu/invalid_local_time_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/ordering_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/home_screen_logic.h"
#include "views/widgets/app_asset_image_box.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

InvalidLocalTimeDialog::InvalidLocalTimeDialog(QWidget *parent)
    : QWidget(parent)
    , m_picture(new AppAssetImageBox(AppImages::invalidTime(), this))
    , m_text(new QLabel(this))
    , m_retest(new QPushButton(this))
{
    setObjectName(QStringLiteral("invalidLocalTimeDialog"));
    m_text->setObjectName(QStringLiteral("invalidLocalTimeText"));
    m_retest->setObjectName(QStringLiteral("invalidLocalTimeRetest"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_retest->setStyleSheet(
        QStringLiteral("QPushButton { background: #1B1F3B; color: white; border-radius: 8px; }"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_picture);
    column->addStretch();
    column->addWidget(m_text);
    column->addStretch();
    column->addWidget(m_retest, 0, Qt::AlignHCenter);
    connect(m_retest, &QPushButton::clicked, this, &InvalidLocalTimeDialog::onReTest);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &InvalidLocalTimeDialog::applySizes);
    // Has to come after the column layout is created, because `applySizes` sets the margins
    // through `layout()`.
    applySizes();
    retranslate();
}

void InvalidLocalTimeDialog::onReTest()
{
    // Pops only while this dialog is the current page; otherwise the call would close whatever
    // page lies on top of it.
    if (AppNavigationHandler::isCurrentPage(this)) {
        AppNavigationHandler::popPage();
    }
    // The synchronisation is started as a task and not waited for, so the click handler returns at
    // once.
    TaskScope::of(this).start(syncData(false), QStringLiteral("syncData"));
}

void InvalidLocalTimeDialog::applySizes()
{
    layout()->setContentsMargins(
        DesignUnits::wi(20), DesignUnits::hi(20), DesignUnits::wi(20), DesignUnits::hi(20));
    m_picture->setFixedHeight(DesignUnits::hi(200));
    QFont font = AppTextStyle::createTextStyle(18);
    font.setWeight(QFont::DemiBold);
    m_text->setFont(font);
    m_retest->setFont(AppTextStyle::createTextStyle(16));
    m_retest->setFixedSize(DesignUnits::wi(300), DesignUnits::hi(40));
    // Of the 430 units of height, 40 go to the margins, 200 to the picture and 40 to the button;
    // about 150 remain for the text, the stretches and the layout's spacing.
    setFixedSize(DesignUnits::wi(500), DesignUnits::hi(430));
}

void InvalidLocalTimeDialog::retranslate()
{
    // Two separate translations are joined into one message, with "! " between them in every
    // language.
    m_text->setText(
        tx(Texts::Ordering::localTimeNotSet) + QStringLiteral("! ") + tx(Texts::Ordering::setTimeAndRetry));
    m_retest->setText(tx(Texts::Ordering::retest));
}

void InvalidLocalTimeDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void InvalidLocalTimeDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), DesignUnits::r(16), DesignUnits::r(16));
    painter.fillPath(path, Qt::white);
}
