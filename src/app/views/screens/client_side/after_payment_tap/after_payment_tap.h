#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

class InputNumberWidget;
class QLabel;
class QVBoxLayout;
class QrCodeView;
class TimerWidget;

// The customer display after the cashier took payment: thanks, a phone
// keypad for the loyalty programme, the receipt amount and its points, the
// ordering app's QR code and a countdown (the cashier's customerScreenTimer,
// 25 s without one) that the first typed digit restarts once, 40 s longer.
// It ends with a confirmed number, "back" or the end of the countdown, and
// hands the number (or none) to the cashier with the paid order that was
// shown when typing began.
class AfterPaymentTap : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds defaultDuration {25};
    static constexpr std::chrono::seconds extension {40};

    explicit AfterPaymentTap(QWidget *parent = nullptr);
    ~AfterPaymentTap() override;

    std::chrono::seconds timerDuration() const { return m_timerDuration; }
    bool isTimerExtended() const { return m_isTimerExtended; }

    void onDigit(const QString &digit);
    void onIgnorePhoneInput();
    void onTimerFinish();

    // "25.0", "12.35", or "-" without an amount.
    static QString receiptText(std::optional<double> amount);
    // The whole points of amount x ratio, or "-" when either is missing.
    static QString pointsText(std::optional<double> amount, std::optional<double> ratio);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    void makeTimer();
    void finish(std::optional<QString> phone);
    QWidget *pointsLabel(const QString &caption, QLabel **value);

    std::chrono::seconds m_timerDuration {defaultDuration};
    bool m_isTimerExtended = false;
    bool m_ended = false;
    bool m_alerted = false;
    // The paid order the customer began typing for.
    std::optional<QString> m_typingForOrder;
    QVBoxLayout *m_timerHolder = nullptr;
    QPointer<TimerWidget> m_timer;
    QLabel *m_receipt = nullptr;
    QLabel *m_points = nullptr;
    QrCodeView *m_qr = nullptr;
};
