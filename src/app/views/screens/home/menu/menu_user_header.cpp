/*
 * Draws a small card that names the logged-in user and the branch, with a logo beside the two
 * lines. The constructor builds the labels and their layout, then applySizes sets the margins and
 * passes on to refresh, which reads the session, fills the labels and shrinks their fonts to fit.
 * That order matters, because refresh subtracts the margins to find the width left for text.
 * Provider signals and language or direction events go straight to refresh, while a change of the
 * design units goes through applySizes first. The background, border and logo are painted by hand
 * in paintEvent beneath the child labels.
 */
#include "views/screens/home/menu/menu_user_header.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/authorization/authorization_provider.h"
#include "l10n/app_localizations.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/text_fit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// These are design sizes before scaling. The card width feeds both sizeHint and the text width in
// refresh, so the two stay in step.
constexpr double cardWidth = 162;
constexpr double cardHeight = 43;
constexpr double logoSide = 20;
constexpr double logoCircle = 30;
constexpr QRgb borderColour = 0xFFE1E1E1;
constexpr QRgb textColour = 0xFF606060;

QFont lineFont(double size)
{
    QFont font = AppTextStyle::createTextStyle(size);
    font.setWeight(QFont::Medium);
    return font;
}

// Shrinks a line's font until the text fits the width (the lines shrink to
// fit the card).
void fitText(QLabel *label, double size, double width)
{
    // The search starts from the full size on each call, so a short name that follows a long one
    // is shown large again.
    label->setFont(shrinkFontToFit(lineFont(size), label->text(), width));
}
} // namespace

MenuUserHeader::MenuUserHeader(bool showFullName, QWidget *parent)
    : QWidget(parent)
    , m_showFullName(showFullName)
    , m_name(new QLabel(this))
    , m_branch(new QLabel(this))
{
    setObjectName(QStringLiteral("menuUserHeader"));
    m_name->setObjectName(QStringLiteral("menuUserName"));
    m_branch->setObjectName(QStringLiteral("menuUserBranch"));
    for (QLabel *label : {m_name, m_branch}) {
        label->setStyleSheet(QStringLiteral("color: #606060;"));
        // Leading alignment follows the layout direction, so the text moves to the right in a
        // right-to-left interface.
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->addSpacing(0);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    lines->addStretch();
    lines->addWidget(m_name);
    lines->addWidget(m_branch);
    lines->addStretch();
    row->addLayout(lines, 1);
    applySizes();
    if (AppNavigationHandler::hasBuildContext()) {
        const BuildContext context = AppNavigationHandler::getBuildContext();
        connect(&context.read<AuthorizationProvider>(), &AuthorizationProvider::changed, this,
            &MenuUserHeader::refresh);
        connect(&context.read<AppSettingsProvider>(), &AppSettingsProvider::changed, this,
            &MenuUserHeader::refresh);
    }
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &MenuUserHeader::applySizes);
    refresh();
}

// Needs the row layout to be installed already, as it casts and uses layout() without a check.
void MenuUserHeader::applySizes()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    const int side = DesignUnits::ri(logoCircle);
    // The left margin is a gap, the circle and a gap: 6 + 30 + 6 = 42 design units. paintEvent
    // uses the same 6 and 30, so change them together.
    row->setContentsMargins(DesignUnits::wi(6) + side + DesignUnits::wi(6), 0, DesignUnits::wi(6), 0);
    // The size policy is fixed and sizeHint depends on the design units, so the parent layout has
    // to ask for the size again.
    updateGeometry();
    refresh();
}

void MenuUserHeader::refresh()
{
    // Both texts start empty, so a logout clears the lines instead of leaving the last user on the
    // card.
    QString name;
    QString branch;
    if (AppNavigationHandler::hasBuildContext()) {
        const auto &auth = AppNavigationHandler::getBuildContext().read<AuthorizationProvider>().auth();
        if (auth && auth->user) {
            const User &user = *auth->user;
            name = m_showFullName ? user.fullName() : user.first_name.value_or(QString());
            branch = (AppLocalizations::of().isEnglish() ? user.branch_en_name : user.branch_ar_name)
                         .value_or(QString());
        }
    }
    m_name->setText(name);
    m_branch->setText(branch);
    // Taken from the design width rather than width(), so it also works before the card has been
    // laid out. Unscaled this gives 162 - 42 - 6 = 114.
    const double textWidth = DesignUnits::w(cardWidth) - layout()->contentsMargins().left()
        - layout()->contentsMargins().right();
    fitText(m_name, 14, textWidth);
    fitText(m_branch, 12, textWidth);
    update();
}

QString MenuUserHeader::nameText() const
{
    return m_name->text();
}

QString MenuUserHeader::branchText() const
{
    return m_branch->text();
}

QSize MenuUserHeader::sizeHint() const
{
    return QSize(DesignUnits::wi(cardWidth), DesignUnits::hi(cardHeight));
}

void MenuUserHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}

void MenuUserHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of half a pixel keeps the border, one pixel wide and centred on the path, inside
    // the widget instead of clipping its outer half.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, DesignUnits::r(8), DesignUnits::r(8));
    painter.fillPath(path, Qt::white);
    painter.setPen(QPen(QColor::fromRgba(borderColour), 1));
    painter.drawPath(path);

    // The round logo on a circle with a faint shadow, at the start side.
    const double side = DesignUnits::r(logoCircle);
    const double start = DesignUnits::w(6);
    // For an unscaled card 162 wide, the circle starts at 6 from left to right and at 162 - 6 - 30
    // = 126 from right to left.
    const double x = layoutDirection() == Qt::RightToLeft ? width() - start - side : start;
    const QRectF circle(x, (height() - side) / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 20));
    // The shadow is the same circle one pixel lower. The white circle drawn next covers all but
    // its lower rim.
    painter.drawEllipse(circle.translated(0, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle);
    const double logo = DesignUnits::r(logoSide);
    AppImages::logo().paint(
        painter, QRectF(circle.center() - QPointF(logo / 2, logo / 2), QSizeF(logo, logo)));
}
