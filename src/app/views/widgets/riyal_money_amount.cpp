/*
 * Shows an amount of money on one line behind the riyal sign, with the sign's side derived from
 * the height of the text. A widget holds either a number or a ready text. The constructor, the
 * setters and a change of the design scale end in refresh(), which rebuilds the text and measures
 * it once. The size hint, both rectangles and the painting work from those stored measurements, so
 * a new setter must call refresh() too or they go stale.
 */
#include "views/widgets/riyal_money_amount.h"

#include "logic/money_format.h"
#include "views/constants/app_icons.h"
#include "views/constants/design_units.h"

#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace {
constexpr double signShare = 0.75;
const QString lineHeightSample = QStringLiteral("000.00");

// The height of the sample laid out in the font.
double lineHeightOf(const QFont &font)
{
    // Every label of one text style has the same line height; receipts and
    // dialogs make dozens of labels of a handful of styles.
    static QHash<QString, double> known;
    // The key describes the font with its size and weight, so a font rescaled for a new design
    // scale gets an entry of its own.
    const QString key = font.key();
    if (const auto found = known.constFind(key); found != known.cend()) {
        return *found;
    }
    QTextLayout layout(lineHeightSample, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The line is made far wider than the sample, so its width can't affect the layout.
    line.setLineWidth(1e6);
    layout.endLayout();
    const double height = line.height();
    // Keeps the cache bounded: once it holds 257 fonts it is emptied, and heights still in use are
    // measured again when next asked for.
    if (known.size() > 256) {
        known.clear();
    }
    known.insert(key, height);
    return height;
}
} // namespace

// m_font is built from m_style because the style parameter has already been moved from; m_style
// must therefore stay declared before m_font in the class.
RiyalMoneyAmount::RiyalMoneyAmount(
    std::optional<double> amount, std::optional<QString> label, bool shortForm, Style style, QWidget *parent)
    : QWidget(parent)
    , m_amount(amount)
    , m_label(std::move(label))
    , m_shortForm(shortForm)
    , m_style(std::move(style))
    , m_font(m_style.textStyle)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { refresh(); });
    refresh();
}

RiyalMoneyAmount *RiyalMoneyAmount::fromAmount(double amount, bool shortForm, Style style, QWidget *parent)
{
    return new RiyalMoneyAmount(amount, std::nullopt, shortForm, std::move(style), parent);
}

RiyalMoneyAmount *RiyalMoneyAmount::fromLabel(const QString &label, Style style, QWidget *parent)
{
    return new RiyalMoneyAmount(std::nullopt, label, false, std::move(style), parent);
}

QString RiyalMoneyAmount::amountText(double amount, bool shortForm)
{
    return shortForm ? MoneyFormat::moneyDecimalPlacesHandler(amount, false) : MoneyFormat::fixed(amount, 2);
}

void RiyalMoneyAmount::setAmount(double amount)
{
    m_amount = amount;
    // refresh() prefers the label over the amount, so a label left set would hide the new number.
    m_label.reset();
    refresh();
}

void RiyalMoneyAmount::setLabel(const QString &label)
{
    m_label = label;
    m_amount.reset();
    refresh();
}

void RiyalMoneyAmount::setStyle(Style style)
{
    m_style = std::move(style);
    m_font = DesignFont(m_style.textStyle);
    refresh();
}

void RiyalMoneyAmount::refresh()
{
    m_text = m_label ? *m_label : (m_amount ? amountText(*m_amount, m_shortForm) : QString());
    // Laying text out is what costs in painting and layout: the font, its
    // line height and the text's width are measured here once per change,
    // not on every paint and size question.
    m_currentFont = m_font.current();
    m_lineHeight = lineHeightOf(m_currentFont);
    m_textAdvance = QFontMetricsF(m_currentFont).horizontalAdvance(m_text);
    // Rounded up so that the line is not cut: a height of 26.4 gives 27 pixels.
    setFixedHeight(int(std::ceil(m_lineHeight)));
    updateGeometry();
    update();
}

double RiyalMoneyAmount::contentWidth() const
{
    const double sign = lineHeight() * signShare;
    // With a line height of 40, a gap of 2 pixels and a text 60 wide this is 30 + 2 + 60 = 92.
    return sign + DesignUnits::w(m_style.gap) + m_textAdvance;
}

double RiyalMoneyAmount::contentLeft() const
{
    // In a right-to-left layout this swaps left and right unless the alignment is absolute, so the
    // tests below are about the real sides.
    const Qt::Alignment alignment = QStyle::visualAlignment(layoutDirection(), m_style.alignment);
    const double free = width() - contentWidth();
    if (alignment & Qt::AlignRight) {
        // For content of 92 in a box of 120 the left edge is 28 here, 14 when centred and 0
        // otherwise. In a box that is too narrow the value is negative and the content runs out
        // over the left edge.
        return free;
    }
    if (alignment & Qt::AlignHCenter) {
        return free / 2;
    }
    return 0;
}

QRectF RiyalMoneyAmount::signRect() const
{
    const double line = lineHeight();
    const double side = line * signShare;
    return QRectF(contentLeft(), (height() - side) / 2, side, side);
}

QRectF RiyalMoneyAmount::textRect() const
{
    const QRectF sign = signRect();
    const double left = sign.right() + DesignUnits::w(m_style.gap);
    return QRectF(left, (height() - lineHeight()) / 2, m_textAdvance, lineHeight());
}

QSize RiyalMoneyAmount::sizeHint() const
{
    return QSize(int(std::ceil(contentWidth())), int(std::ceil(lineHeight())));
}

void RiyalMoneyAmount::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF sign = signRect();
    AppIcons::riyalIcon().paint(painter, sign, m_style.iconColor);
    painter.setFont(font());
    painter.setPen(m_style.textColor);
    const QRectF text = textRect();
    // Left to right whatever the page's direction.
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    // The extra pixel of width leaves room for rounding in the measured text width.
    painter.drawText(text.adjusted(0, 0, 1, 0), m_text, option);
}
