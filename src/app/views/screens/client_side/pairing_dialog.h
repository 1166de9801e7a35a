#pragma once

#include <QDateTime>
#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class TimeoutTimerLabel;

// What the two sides of a customer display's pairing show while a request
// waits: a white rounded card that takes the keyboard focus, turns Escape
// into a question (dismissAsked) and closes itself, once, when the request
// is settled.
class PairingDialog : public QWidget
{
    Q_OBJECT

public:
    bool isClosing() const { return m_closing; }

protected:
    PairingDialog(const QString &objectName, QWidget *parent);

    // The card's corner radius, read at each paint.
    virtual double cornerRadius() const = 0;
    virtual void dismissAsked() = 0;

    // Takes the dialog away on the next turn of the event loop: from the
    // top, or from under whatever was pushed over it. Later calls do nothing.
    void closeLater();
    // A countdown to the request's deadline that fills the button.
    static TimeoutTimerLabel *countdownIn(QPushButton *button, const QString &caption,
        std::optional<QDateTime> deadline, std::optional<QFont> font, std::function<void()> onEnd);

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_closing = false;
};
