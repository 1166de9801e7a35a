#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QTimer;

// The wait page: a dim veil over the current screen with a turning logo
// while an operation runs. It closes itself with true at once when the
// operation succeeds (completes with none), and shows the error text for the
// error time before it closes with false when the operation fails. While the
// operation runs every input is ignored; once it has finished, a tap outside
// the centre box, a drag or a back request closes the page at once. The page
// closes at most once. Opened only by AppNavigationHandler::pushWaitScreen.
class ProcessAndWait : public QWidget
{
    Q_OBJECT
public:
    ProcessAndWait(QCoro::Task<std::optional<QString>> operation, std::chrono::milliseconds errorTime,
        std::chrono::milliseconds successDelay, QWidget *parent = nullptr);
    ~ProcessAndWait() override;

    // How long an error text stays shown from pushWaitScreen (named period
    // "waitScreenErrorDisplay", 4 s).
    static std::chrono::milliseconds errorDisplayPeriod();

    std::chrono::milliseconds errorTime() const { return m_errorTime; }
    bool finished() const { return m_finished; }
    bool succeeded() const { return m_succeeded; }
    bool closed() const { return m_closed; }
    std::optional<QString> errorText() const { return m_errorText; }
    // The transparent centre box (half the page each way) holding the logo or
    // the error box.
    QRect centreBox() const;

    // A back-navigation request: refused; closes the page once the operation
    // has finished.
    void requestBack();

signals:
    // The page asked the navigation service to close it (with `succeeded`).
    void closeRequested(bool succeeded);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    class AppIcon;
    class ErrorBox;

    QCoro::Task<void> awaitOperation(QCoro::Task<std::optional<QString>> operation);
    void completed(std::optional<QString> value);
    void closeScreen();
    void placeCentre();

    std::chrono::milliseconds m_errorTime;
    std::chrono::milliseconds m_successDelay;
    std::optional<QString> m_errorText;
    bool m_finished = false;
    bool m_succeeded = false;
    bool m_closed = false;
    bool m_pressed = false;
    QPoint m_pressedAt;
    QTimer *m_closeTimer;
    QWidget *m_centre;
    AppIcon *m_icon;
    ErrorBox *m_errorBox = nullptr;
    std::shared_ptr<bool> m_alive;
};
