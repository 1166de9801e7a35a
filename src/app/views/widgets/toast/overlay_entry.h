#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <chrono>
#include <functional>

class ClockTimer;
class QVariantAnimation;
class QWidget;

// One message above every page: its content widget, placed by a callback that
// receives the animation progress (0 to 1, after the curve). It animates in
// over the entry time, stays for the display time (counted from the end of
// the entry animation), animates out over the exit time, then removes its
// content and sends its dismissal notice. It can be dismissed early, with its
// exit animation.
class OverlayEntry : public QObject
{
    Q_OBJECT
public:
    struct Timing
    {
        std::chrono::milliseconds entry {0};
        std::chrono::milliseconds display {0};
        std::chrono::milliseconds exit {0};
        QEasingCurve curve {QEasingCurve::Linear};
    };
    enum class Phase { entering, shown, exiting, gone };
    // Places `content` inside an area of `area` at `progress`.
    using Placer = std::function<void(QWidget *content, double progress, const QSize &area)>;

    // Takes `content` over (it becomes a child of `area`).
    OverlayEntry(QWidget *area, QWidget *content, const Timing &timing, Placer placer);
    ~OverlayEntry() override;

    // The CSS timing curves "ease" and "ease-in-out".
    static QEasingCurve ease();
    static QEasingCurve easeInOut();

    void start();
    // Runs the exit animation from where the entry is now; nothing once the
    // entry is leaving or gone.
    void dismiss();
    // Places the content again (the area changed size, or what the placer
    // reads changed).
    void relayout();

    Phase phase() const { return m_phase; }
    double progress() const { return m_progress; }
    const Timing &timing() const { return m_timing; }
    QWidget *content() const { return m_content; }

signals:
    void phaseChanged(OverlayEntry::Phase phase);
    void progressChanged(double progress);
    // The dismissal notice: the entry has left the screen.
    void dismissed();

private:
    void setPhase(Phase phase);
    void animate(double from, double to, std::chrono::milliseconds length, Phase whenDone);
    void finish();

    QPointer<QWidget> m_area;
    QPointer<QWidget> m_content;
    Timing m_timing;
    Placer m_placer;
    Phase m_phase = Phase::entering;
    double m_linear = 0;
    double m_progress = 0;
    QVariantAnimation *m_animation = nullptr;
    ClockTimer *m_displayTimer = nullptr;
};
