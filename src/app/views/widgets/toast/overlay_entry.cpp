/*
 * Runs one message through entering, shown, exiting and gone. start() and dismiss() go through
 * animate(), which moves a linear time fraction, puts it through the timing curve and gives the
 * result to the placer. When the entry animation ends, the display timer starts; its timeout
 * starts the exit, and finish() then deletes the content and the entry. A stage of zero length
 * completes inside the call that starts it, so callers must expect signals before that call
 * returns.
 */
#include "views/widgets/toast/overlay_entry.h"

#include "logic/clock_timer.h"

#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

OverlayEntry::OverlayEntry(QWidget *area, QWidget *content, const Timing &timing, Placer placer)
    : QObject(area)
    , m_area(area)
    , m_content(content)
    , m_timing(timing)
    , m_placer(std::move(placer))
{
    m_content->setParent(area);
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_displayTimer = new ClockTimer(this);
    m_displayTimer->setSingleShot(true);
    m_displayTimer->setTimerType(Qt::PreciseTimer);
    connect(m_displayTimer, &ClockTimer::timeout, this, [this] {
        setPhase(Phase::exiting);
        animate(m_linear, 0, m_timing.exit, Phase::gone);
    });
}

OverlayEntry::~OverlayEntry()
{
    // The content is a child of the area, not of this entry, so it is deleted here; the pointer is
    // already null if the area deleted it first.
    delete m_content.data();
    // Taken down with its overlay: whoever counts the entries on screen still
    // hears that it is gone.
    if (m_phase != Phase::gone) {
        m_phase = Phase::gone;
        emit dismissed();
    }
}

QEasingCurve OverlayEntry::ease()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts at (0, 0) by itself; the last point has to be (1, 1) so that full time
    // gives full progress.
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1, 1));
    return curve;
}

QEasingCurve OverlayEntry::easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1, 1));
    return curve;
}

void OverlayEntry::start()
{
    if (!m_content) {
        finish();
        return;
    }
    relayout();
    m_content->show();
    m_content->raise();
    animate(0, 1, m_timing.entry, Phase::shown);
}

// An entry dismissed before its first animation step has an exit length of zero, so its content is
// deleted before this returns. The entry object itself lives on until the event loop deletes it.
void OverlayEntry::dismiss()
{
    if (m_phase == Phase::exiting || m_phase == Phase::gone) {
        return;
    }
    m_displayTimer->stop();
    setPhase(Phase::exiting);
    // The exit takes the part of the exit time that matches how far in the
    // entry was, so an entry stopped half-way leaves in half the time.
    const auto length = std::chrono::milliseconds(std::llround(m_timing.exit.count() * m_linear));
    animate(m_linear, 0, length, Phase::gone);
}

// Uses the last progress value, so a resize in the middle of an animation keeps the content at its
// current stage.
void OverlayEntry::relayout()
{
    if (m_content && m_area && m_placer) {
        m_placer(m_content, m_progress, m_area->size());
        m_content->update();
    }
}

void OverlayEntry::setPhase(Phase phase)
{
    if (m_phase == phase) {
        return;
    }
    m_phase = phase;
    emit phaseChanged(phase);
}

// Replaces a running animation with one from `from` to `to`, both linear fractions. The curve is
// applied to the fraction and not set on the animation, so an exit retraces the entry's path
// backwards and an interrupted entry turns round without a jump.
void OverlayEntry::animate(double from, double to, std::chrono::milliseconds length, Phase whenDone)
{
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    const auto reached = [this, to, whenDone] {
        m_linear = to;
        m_progress = m_timing.curve.valueForProgress(to);
        relayout();
        emit progressChanged(m_progress);
        if (whenDone == Phase::gone) {
            finish();
        } else {
            setPhase(whenDone);
            m_displayTimer->start(m_timing.display);
        }
    };
    // Nothing to animate, so the end state is applied at once, with the same signals as a finished
    // animation.
    if (length.count() <= 0 || from == to) {
        reached();
        return;
    }
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    m_animation->setDuration(static_cast<int>(length.count()));
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_linear = value.toDouble();
        m_progress = m_timing.curve.valueForProgress(m_linear);
        relayout();
        emit progressChanged(m_progress);
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this, reached] {
        // The animation is still emitting its finished signal here, so it may not be deleted
        // directly. The pointer is cleared before reached(), which leaves no stale animation
        // behind.
        m_animation->deleteLater();
        m_animation = nullptr;
        reached();
    });
    m_animation->start();
}

// The phase becomes gone before dismissed is sent, so receivers see the final state and the
// destructor does not send the notice again. The entry is deleted later because this can run
// inside a signal of its own timer or animation.
void OverlayEntry::finish()
{
    if (m_phase == Phase::gone) {
        return;
    }
    m_displayTimer->stop();
    delete m_content.data();
    setPhase(Phase::gone);
    emit dismissed();
    deleteLater();
}
