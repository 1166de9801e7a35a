/*
 * Gives dialogs a common base that throws its content away and builds it anew when the scale or
 * the language changes. Both events call build(), and freshContent() supplies an empty, correctly
 * sized widget to fill in place of the old one. Labels and buttons therefore take their scaled
 * sizes once, when they are made.
 */
#include "views/widgets/rebuilt_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RebuiltDialog::RebuiltDialog(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    // The constructor only arranges for later rebuilds; it does not create any content itself.
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { build(); });
}

QLabel *RebuiltDialog::label(
    const QString &text, double size, QWidget *parent, QFont::Weight weight, const QColor &colour)
{
    auto *shown = new QLabel(text, parent);
    QFont font = AppTextStyle::createTextStyle(size);
    font.setWeight(weight);
    shown->setFont(font);
    QPalette look = shown->palette();
    look.setColor(QPalette::WindowText, colour);
    shown->setPalette(look);
    return shown;
}

QPushButton *RebuiltDialog::colouredButton(
    const QString &objectName, const QString &text, const QColor &colour, double padding, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setFont(AppTextStyle::textStyle16());
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                         "border-radius: %2px; padding: 0 %3px; }")
                              .arg(colour.name())
                              .arg(DesignUnits::ri(8))
                              .arg(DesignUnits::wi(padding)));
    button->setMinimumHeight(DesignUnits::hi(44));
    return button;
}

void RebuiltDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        build();
    }
    QWidget::changeEvent(event);
}

// Replaces the old content, so pointers to widgets inside it must not be kept across a call.
QWidget *RebuiltDialog::freshContent(double designWidth, double designHeight)
{
    setFixedSize(DesignUnits::wi(designWidth), DesignUnits::hi(designHeight));
    if (m_content) {
        // Hidden at once, so the layout gives it no room; the deletion waits for the event loop,
        // which lets a running handler of one of its widgets finish.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    return m_content;
}

void RebuiltDialog::popIfOnTop()
{
    // Without this check a page opened above the dialog would be popped instead.
    if (AppNavigationHandler::isCurrentPage(this)) {
        AppNavigationHandler::popPage();
    }
}
