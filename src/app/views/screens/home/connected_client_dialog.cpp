/*
 * Shows the id of the paired customer display and lets the user disconnect it. The constructor
 * builds the widgets once, mostly without texts, and redraw() fills them in. That method runs at
 * the end of construction, on the provider's changed signal and on a language change, so texts and
 * id are always refreshed together. The provider is looked up at each use and may be absent.
 */
#include "views/screens/home/connected_client_dialog.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/home_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/home_screen_logic.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ConnectedClientDialog::ConnectedClientDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("connectedClientDialog"));
    setAutoFillBackground(true);
    setFixedSize(DesignUnits::wi(500), DesignUnits::hi(250));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(
        DesignUnits::wi(20), DesignUnits::hi(16), DesignUnits::wi(20), DesignUnits::hi(16));

    // The title bar in the brand colour carries the white logo at the end side.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("connectedClientBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the brand background on the bar itself; a bare declaration would also
    // reach the labels inside it.
    bar->setStyleSheet(QStringLiteral("#connectedClientBar { background: %1; border-radius: 8px; }")
                           .arg(AppColors::brand().name()));
    auto *barRow = new QHBoxLayout(bar);
    m_title = new QLabel(bar);
    m_title->setObjectName(QStringLiteral("connectedClientTitle"));
    m_title->setFont(AppTextStyle::textStyle16());
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_logo = new QLabel(bar);
    m_logo->setObjectName(QStringLiteral("connectedClientLogo"));
    m_logo->setPixmap(AppImages::quovaLogoWhite().pixmap(QSize(DesignUnits::wi(80), DesignUnits::hi(30))));
    // The stretch of 1 hands the title all spare width, which pushes the logo to the far end.
    barRow->addWidget(m_title, 1);
    barRow->addWidget(m_logo);
    column->addWidget(bar);

    m_idTitle = new QLabel(this);
    m_idTitle->setFont(AppTextStyle::textStyle15());
    m_id = new QLabel(this);
    m_id->setObjectName(QStringLiteral("connectedClientDeviceId"));
    m_id->setFont(AppTextStyle::textStyle14());
    // Lets the user select the id with the mouse and copy it.
    m_id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_idTitle);
    column->addWidget(m_id);
    column->addStretch(1);

    // Within this constructor the local name hides QObject::disconnect; m_disconnect keeps the
    // button for redraw().
    auto *disconnect = new QPushButton(this);
    disconnect->setObjectName(QStringLiteral("connectedClientDisconnect"));
    disconnect->setFont(AppTextStyle::textStyle15());
    disconnect->setMinimumHeight(DesignUnits::hi(44));
    disconnect->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px; }")
            .arg(AppColors::red().name()));
    // The click only starts the coroutine and returns. The dialog is not closed here, and the id
    // changes when the provider next reports a change.
    connect(disconnect, &QPushButton::clicked, this, [this] {
        TaskScope::of(this).start(
            disconnectFromClientScreen(), QStringLiteral("disconnecting the customer display"));
    });
    m_disconnect = disconnect;
    column->addWidget(disconnect);

    if (auto *link = MainApiController::findService<CashierSideForClientScreenProvider>()) {
        connect(link, &CashierSideForClientScreenProvider::changed, this, &ConnectedClientDialog::redraw);
    }
    // Must come after all labels and the button exist, because redraw() uses their pointers
    // without checking them.
    redraw();
}

void ConnectedClientDialog::changeEvent(QEvent *event)
{
    // Texts set from code do not follow a language switch by themselves, so they are fetched again
    // here.
    if (event->type() == QEvent::LanguageChange) {
        redraw();
    }
    QWidget::changeEvent(event);
}

void ConnectedClientDialog::redraw()
{
    m_title->setText(tx(Texts::Home::connectedToClientScreen));
    m_idTitle->setText(tx(Texts::Home::deviceId) + QLatin1Char(':'));
    m_disconnect->setText(tx(Texts::Home::disconnectDevice));
    // Starts empty, so a missing provider or an unpaired display clears the label instead of
    // leaving the previous id.
    QString id;
    if (auto *link = MainApiController::findService<CashierSideForClientScreenProvider>();
        link && link->tavrixDevice()) {
        id = link->tavrixDevice()->appUniqueId;
    }
    m_id->setText(id);
}
