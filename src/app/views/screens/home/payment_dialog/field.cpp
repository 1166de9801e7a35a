/*
 * Draws one payment method's amount field and reports taps on it; text and focus are set from
 * outside. While the field is focused, an endless animation writes m_borderStrength, and the inner
 * cell reads it back when painting its border. The method's type decides whether a cash line or a
 * check box stands below. The change shown for cash is read from the shared method, so whoever
 * alters the method has to call setText() or refresh() afterwards.
 */
#include "views/screens/home/payment_dialog/field.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/payment_texts.h"
#include "logic/money_format.h"
#include "logic/named_periods.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/riyal_money_label_with_label.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace std::chrono_literals;

namespace PaymentDialogParts {

namespace {
constexpr double cellHeight = 56;
constexpr double cellRadius = 10;
const QColor remainingRed = QColor::fromRgba(0xFFF83A3A);

bool isCash(const PaymentMethod &method)
{
    // Both the label and the "Cash Remaining" line depend on this test.
    return method.type == 1;
}
} // namespace

// The white cell with the focus border.
class Field::Cell : public QWidget
{
public:
    explicit Cell(Field *field)
        : QWidget(field)
        , m_field(field)
    {
        setFixedHeight(DesignUnits::hi(cellHeight));
        // It paints its corners in the dialog's colour itself, so that a
        // frame of the focus animation repaints this cell alone.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The border alone, where the focus animation changes something.
    void updateBorder()
    {
        // Deep enough for the rounded corners' curve.
        const int inner = int(std::ceil(DesignUnits::r(2) * 2 + DesignUnits::r(cellRadius) * 0.3)) + 2;
        // Cutting the middle out of the region spares the amount label a repaint on each frame of
        // the animation.
        update(QRegion(rect()) - QRegion(rect().adjusted(inner, inner, -inner, -inner)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // An opaque widget gets no background from Qt, so the corners outside the rounded shape
        // have to be filled here or they would keep stale pixels.
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setRenderHint(QPainter::Antialiasing);
        const double width = DesignUnits::r(2);
        // The pen is centred on the path, so half its width falls outside; the inset keeps that
        // half within the cell.
        const QRectF box = QRectF(rect()).adjusted(width, width, -width, -width);
        QPainterPath path;
        path.addRoundedRect(box, DesignUnits::r(cellRadius), DesignUnits::r(cellRadius));
        painter.fillPath(path, AppColors::white());
        QColor border = QColor::fromRgba(0xFFE0E0E0);
        if (m_field->isFocused()) {
            border = AppColors::brand();
            // The opacity runs from 0.35 at strength 0 to 1 at strength 1, for example 0.675 at
            // 0.5, so the border of a focused cell never fades out completely.
            border.setAlphaF(0.35 + 0.65 * m_field->borderStrength());
        }
        painter.setPen(QPen(border, width));
        painter.drawPath(path);
    }

private:
    Field *m_field;
};

Field::Field(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(6));
    auto *row = new QHBoxLayout;
    row->setSpacing(DesignUnits::wi(10));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("paymentFieldLabel"));
    m_label->setFont(AppTextStyle::textStyle16());
    m_label->setMinimumWidth(DesignUnits::wi(50));
    // A label has no click signal, so eventFilter() turns a mouse release on the label or the cell
    // into onPressed.
    m_label->installEventFilter(this);
    row->addWidget(m_label);
    m_cell = new Cell(this);
    m_cell->setObjectName(QStringLiteral("paymentFieldCell"));
    m_cell->installEventFilter(this);
    auto *inCell = new QHBoxLayout(m_cell);
    inCell->setContentsMargins(DesignUnits::wi(12), 0, DesignUnits::wi(12), 0);
    RiyalMoneyLabelWithLabel::Options amount;
    QFont font = AppTextStyle::textStyle20();
    font.setBold(true);
    amount.textStyle = font;
    amount.textColor = AppColors::brand();
    amount.iconColor = AppColors::brand();
    m_amount = new RiyalMoneyLabelWithLabel(amount, m_cell);
    m_amount->setObjectName(QStringLiteral("paymentFieldText"));
    // Lets a click on the amount reach the cell, whose events are filtered.
    m_amount->setAttribute(Qt::WA_TransparentForMouseEvents);
    inCell->addWidget(m_amount, 0, Qt::AlignCenter);
    row->addWidget(m_cell, 1);
    column->addLayout(row);

    // m_cashRemaining is created only when there is a method, and refresh() relies on that when it
    // reads the method without a check.
    if (m_options.method && isCash(*m_options.method)) {
        m_cashRemaining = new QLabel(this);
        m_cashRemaining->setObjectName(QStringLiteral("paymentCashRemaining"));
        m_cashRemaining->setFont(AppTextStyle::textStyle14());
        m_cashRemaining->setStyleSheet(QStringLiteral("color: %1;").arg(remainingRed.name()));
        column->addWidget(m_cashRemaining);
    } else if (m_options.method && m_options.method->type == 2 && m_options.showNearPaySwitch) {
        m_nearPay = new QCheckBox(this);
        m_nearPay->setObjectName(QStringLiteral("paymentUseNearPay"));
        m_nearPay->setFont(AppTextStyle::textStyle14());
        m_nearPay->setChecked(m_options.useNearPay);
        // The box shows the value; a tap flips it through the toggle so
        // that the dialog's pay area hears of it.
        connect(m_nearPay, &QCheckBox::clicked, this, [this] {
            // Qt has already flipped the box when clicked() arrives, so it is put back to the
            // stored value first. The new state then has to come in through setUseNearPay().
            m_nearPay->setChecked(m_options.useNearPay);
            onToggleNearPayUsage();
        });
        column->addWidget(m_nearPay);
    }

    m_pulse = new QVariantAnimation(this);
    // Start and end are both 0 with the peak halfway, so the endless loop repeats without a jump.
    // With 1000 ms the border is strongest at 500 ms.
    m_pulse->setStartValue(0.0);
    m_pulse->setKeyValueAt(0.5, 1.0);
    m_pulse->setEndValue(0.0);
    m_pulse->setDuration(int(NamedPeriods::get(QStringLiteral("payment.fieldFocusCycle"), 1000ms).count()));
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_borderStrength = value.toDouble();
        m_cell->updateBorder();
    });
    // These calls use the label, the cell and the animation, so they come after all of them are
    // created.
    setText(m_options.text);
    setFocused(m_options.isFocused);
    retranslate();
}

Field::~Field() = default;

void Field::setText(const QString &text)
{
    m_options.text = text;
    m_amount->setLabel(text);
    // Empty text hides the whole amount widget, so nothing of it is left in the cell.
    m_amount->setVisible(!text.isEmpty());
    refresh();
}

void Field::setFocused(bool focused)
{
    m_options.isFocused = focused;
    setProperty("focused", focused);
    if (focused && m_pulse->state() != QAbstractAnimation::Running) {
        m_pulse->start();
    } else if (!focused) {
        m_pulse->stop();
        // Leaves a defined value behind after the pulse stops at some point of its cycle; the cell
        // paints plain grey without focus.
        m_borderStrength = 1;
    }
    m_cell->update();
}

void Field::setUseNearPay(bool useNearPay)
{
    m_options.useNearPay = useNearPay;
    if (m_nearPay) {
        // setChecked() does not emit clicked(), so this cannot lead back into the toggle callback.
        m_nearPay->setChecked(useNearPay);
    }
}

void Field::refresh()
{
    if (!m_cashRemaining) {
        return;
    }
    QString text = tx(Texts::Payment::cashRemaining) + QStringLiteral(" : ");
    const auto change = m_options.method->remainingAmount;
    // Only a change of zero or more is written. With 50 given for 80 it is -30, and the line ends
    // after the colon, as it does with no input.
    if (change && *change >= 0) {
        text += moneyDecimalPlacesHandler(*change);
    }
    m_cashRemaining->setText(text);
}

QString Field::cashRemainingText() const
{
    return m_cashRemaining ? m_cashRemaining->text() : QString();
}

void Field::onToggleNearPayUsage()
{
    if (m_options.onToggleNearPayUsage) {
        m_options.onToggleNearPayUsage();
    }
}

bool Field::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_label || watched == m_cell) && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A left release is consumed only if there is a callback; other events take their normal
        // course.
        if (mouse->button() == Qt::LeftButton && m_options.onPressed) {
            m_options.onPressed();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Field::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void Field::retranslate()
{
    const bool cash = m_options.method && isCash(*m_options.method);
    // Whatever is not cash is labelled as card, a field without a method included.
    m_label->setText(tx(cash ? Texts::Payment::cash : Texts::Payment::card));
    if (m_nearPay) {
        m_nearPay->setText(tx(Texts::Payment::useNearPay));
    }
    refresh();
}

} // namespace PaymentDialogParts
