/*
 * Shows a veil with a turning ring while a coroutine runs, then reports the outcome once through
 * closeRequested. The constructor starts awaitOperation(), which waits for the operation and
 * passes its result to completed(); an empty result means success and a text means failure.
 * completed() starts the close timer, after swapping the logo for the error box on failure. The
 * timer, a tap, a drag and a back request all meet in closeScreen(), whose m_closed flag lets the
 * signal out a single time. m_finished keeps the input handlers from closing the page before the
 * operation has ended.
 */
#include "views/widgets/process_and_wait/process_and_wait.h"
#include "views/constants/app_images.h"

#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/feedback_texts.h"
#include "logic/error_tracking.h"
#include "logic/named_periods.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
constexpr QRgb navy = 0xFF252B5C;
constexpr QRgb errorRed = 0xFFE84242;
constexpr double ringRadius = 80;
constexpr double ringWidth = 8;
constexpr double startAngle = 30;
constexpr double angleStep = 20;

} // namespace

// The turning logo: the logo inside a white ring on which a navy arc of one
// fifth turns 20 degrees every tick.
class ProcessAndWait::AppIcon : public QWidget
{
public:
    explicit AppIcon(QWidget *parent)
        : QWidget(parent)
        , m_timer(new QTimer(this))
        , m_logo(AppImages::appLogoName().resourcePath())
    {
        setObjectName(QStringLiteral("waitLogo"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setProperty("startAngle", m_angle);
        m_timer->setInterval(NamedPeriods::get(QStringLiteral("waitPage.logoTick"), 50ms));
        connect(m_timer, &QTimer::timeout, this, [this] {
            // With 20 degrees a tick, 18 ticks make a full turn, which is 0.9 s at the default of
            // 50 ms.
            m_angle += angleStep;
            setProperty("startAngle", m_angle);
            update();
        });
    }

    double angle() const { return m_angle; }

protected:
    // The timer runs while the logo is shown; when completed() hides the logo for the error box,
    // the ticking and repainting stop too.
    void showEvent(QShowEvent *) override { m_timer->start(); }
    void hideEvent(QHideEvent *) override { m_timer->stop(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre = QRectF(rect()).center();
        const double radius = DesignUnits::r(ringRadius);
        const double stroke = DesignUnits::r(ringWidth);
        const QRectF ring(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        painter.setPen(QPen(Qt::white, stroke));
        painter.drawEllipse(ring);
        // Qt counts positive angles counter-clockwise, so both the start and the span are negated
        // below. At the first angle of 30 degrees the arc starts at -480 and spans -1152
        // sixteenths, which is 72 degrees or one fifth of the ring.
        QPen arc(QColor::fromRgba(navy), stroke);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        // Clockwise from the right-hand side, in sixteenths of a degree.
        painter.drawArc(ring, static_cast<int>(-m_angle * 16), -72 * 16);
        if (!m_logo.isNull()) {
            // The logo gets 70 % of the width left inside the ring: at scale 1 that is (80 - 8) *
            // 2 * 0.7 = 100.8. Its longer side is fitted to this, so its proportions stay.
            const double side = (radius - stroke) * 2 * 0.7;
            const QSizeF fitted = QSizeF(m_logo.size()).scaled(side, side, Qt::KeepAspectRatio);
            painter.drawPixmap(
                QRectF(centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted).toRect(), m_logo);
        }
    }

private:
    QTimer *m_timer;
    QPixmap m_logo;
    double m_angle = startAngle;
};

// The error box: the title "خطأ" and the operation's text in a read-only
// field that scrolls past 20 lines.
class ProcessAndWait::ErrorBox : public QWidget
{
public:
    ErrorBox(const QString &text, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("waitErrorBox"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *title = new QLabel(tx(Texts::Feedback::waitErrorTitle), this);
        title->setObjectName(QStringLiteral("waitErrorTitle"));
        QFont font = AppTextStyle::textStyle16();
        font.setWeight(QFont::Bold);
        title->setFont(font);
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgba(errorRed));
        title->setPalette(palette);
        column->addWidget(title, 0, Qt::AlignLeading);
        column->addSpacing(DesignUnits::hi(5));
        AppTextInputField::Options options;
        options.name = QStringLiteral("waitError");
        options.initialValue = text;
        options.multiline = true;
        options.readOnly = true;
        options.textStyle = AppTextStyle::textStyle14();
        options.fillColor = Qt::white;
        options.borderColor = QColor::fromRgba(errorRed);
        options.borderWidth = 1;
        options.borderRadius = 15;
        options.contentPadding = QMarginsF(10, 10, 10, 10);
        m_field = new AppTextInputField(std::move(options), this);
        auto *field = m_field;
        field->setObjectName(QStringLiteral("waitErrorField"));
        // The field grows with its text up to 20 lines, then scrolls.
        column->addWidget(field);
        column->addStretch(1);
        m_title = title;
        // The height limit depends on scaled sizes, so it is worked out again when the scale
        // changes and not just on a resize.
        connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { clampField(); });
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        clampField();
    }

private:
    // Twenty lines may be more than the box holds: the field never reaches
    // past the box, and scrolls instead.
    void clampField()
    {
        // The room is what remains below the title and the gap. In a box 300 high with a title of
        // 20 and a gap of 5 it is 275: a field that wants 400 gets 275, one that wants 100 keeps
        // 100. Without any room, as before the box has a real size, the height is left alone.
        const int room = height() - m_title->sizeHint().height() - DesignUnits::hi(5);
        const int wanted = m_field->sizeHint().height();
        if (room > 0) {
            m_field->setFixedHeight(std::min(wanted, room));
        }
    }

    QLabel *m_title = nullptr;
    AppTextInputField *m_field = nullptr;
};

ProcessAndWait::ProcessAndWait(QCoro::Task<std::optional<QString>> operation,
    std::chrono::milliseconds errorTime, std::chrono::milliseconds successDelay, QWidget *parent)
    : QWidget(parent)
    , m_errorTime(errorTime)
    , m_successDelay(successDelay)
    , m_closeTimer(new QTimer(this))
    , m_centre(new QWidget(this))
    , m_icon(new AppIcon(m_centre))
    , m_alive(std::make_shared<bool>(true))
{
    setObjectName(QStringLiteral("processAndWait"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    m_centre->setObjectName(QStringLiteral("waitCentreBox"));
    auto *column = new QVBoxLayout(m_centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_icon, 1);
    m_closeTimer->setSingleShot(true);
    // The timer, the layout and the icon must be ready before the wait begins. An operation that
    // has already ended can run straight through to completed() inside this constructor. The
    // signal still comes later, from the timer, so the creator has time to connect to it.
    connect(m_closeTimer, &QTimer::timeout, this, &ProcessAndWait::closeScreen);
    placeCentre();
    // The operation already runs; the page only waits for its end (the
    // coroutine frees itself when it has ended).
    auto waiting = awaitOperation(std::move(operation));
    Q_UNUSED(waiting);
}

// The coroutine may outlive the page; clearing the shared flag tells it not to touch the page any
// more.
ProcessAndWait::~ProcessAndWait()
{
    *m_alive = false;
}

std::chrono::milliseconds ProcessAndWait::errorDisplayPeriod()
{
    return NamedPeriods::get(QStringLiteral("waitScreenErrorDisplay"), 4s);
}

// In the page's own coordinates, the same rectangle that mousePressEvent() tests a tap against.
QRect ProcessAndWait::centreBox() const
{
    return m_centre->geometry();
}

QCoro::Task<void> ProcessAndWait::awaitOperation(QCoro::Task<std::optional<QString>> operation)
{
    // The page may be gone when the operation ends: `this` is touched only
    // while it lives.
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<QString> value;
    bool threw = false;
    try {
        value = co_await std::move(operation);
    } catch (const std::exception &e) {
        // Exceptions are reported even if the page is already gone, since this needs no member of
        // the page.
        ErrorTracking::captureException(e, QStringLiteral("operation behind the wait page"));
        threw = true;
    } catch (...) {
        ErrorTracking::captureUnknownException(QStringLiteral("operation behind the wait page"));
        threw = true;
    }
    // This check has to stay after the await and before the first use of a member.
    if (!*alive) {
        co_return;
    }
    if (threw) {
        // A failure without a text to show: the page does not stay over the
        // screen; the caller learns it failed.
        m_finished = true;
        m_succeeded = false;
        // A zero delay still goes through the event loop, so closeRequested is not emitted from
        // within the coroutine.
        m_closeTimer->start(0ms);
        co_return;
    }
    completed(std::move(value));
}

void ProcessAndWait::completed(std::optional<QString> value)
{
    // Set before the timer starts, so that a tap, a drag or a back request can cut the error time
    // or the success delay short.
    m_finished = true;
    m_succeeded = !value.has_value();
    if (value) {
        m_errorText = std::move(value);
        m_icon->hide();
        m_errorBox = new ErrorBox(*m_errorText, m_centre);
        // The hidden icon takes no room in the layout, so the error box gets the whole centre box.
        m_centre->layout()->addWidget(m_errorBox);
        m_errorBox->show();
    }
    m_closeTimer->start(m_succeeded ? m_successDelay : m_errorTime);
}

void ProcessAndWait::closeScreen()
{
    if (m_closed) {
        return;
    }
    // Set before the signal goes out, so a slot that leads back here finds the page already closed
    // and no second signal follows.
    m_closed = true;
    m_closeTimer->stop();
    emit closeRequested(m_succeeded);
}

void ProcessAndWait::requestBack()
{
    if (m_finished) {
        closeScreen();
    }
}

void ProcessAndWait::placeCentre()
{
    // A page of 800 by 600 gets a centre box of 400 by 300 at (200, 150).
    const QSize half(width() / 2, height() / 2);
    m_centre->setGeometry(QRect(QPoint((width() - half.width()) / 2, (height() - half.height()) / 2), half));
}

void ProcessAndWait::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An alpha of 51 out of 255 darkens the screen behind by 20 %.
    painter.fillRect(rect(), QColor(0, 0, 0, 51));
}

void ProcessAndWait::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCentre();
}

void ProcessAndWait::mousePressEvent(QMouseEvent *event)
{
    // Accepting the event keeps it from travelling on to the parent widget, also while the
    // operation runs.
    event->accept();
    // Noted even before the operation has finished, so a drag begun during the wait can close the
    // page once it is over.
    m_pressed = true;
    m_pressedAt = event->position().toPoint();
    if (m_finished && !m_centre->geometry().contains(event->position().toPoint())) {
        closeScreen();
    }
}

void ProcessAndWait::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // A drag anywhere on the page, the centre box included.
    if (m_pressed && m_finished
        && (event->position().toPoint() - m_pressedAt).manhattanLength()
            >= QApplication::startDragDistance()) {
        closeScreen();
    }
}

void ProcessAndWait::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    m_pressed = false;
}

void ProcessAndWait::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        requestBack();
    }
    // Accepted whatever the key is, so no key that arrives here goes on to the parent.
    event->accept();
}
