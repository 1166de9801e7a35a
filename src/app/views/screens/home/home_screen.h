#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ClockTimer;
class HomeMenu;
class KeyboardListenerSupport;
class QLabel;
class ReceiptMenu;

// The cashier station's main page for the whole shift: the menu panel on the
// start side and the receipt panel, 443 units wide, on the end side. Typed
// characters (a bar-code scanner types too) gather in a scan buffer that a
// silence ends with a bar-code search; the station's periodic jobs run while
// the page is open.
class HomeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit HomeScreen(QWidget *parent = nullptr);
    ~HomeScreen() override;

    HomeMenu *homeMenu() const { return m_menu; }
    ReceiptMenu *receiptMenu() const { return m_receipt; }

    // The characters of the scan being collected; none while idle.
    std::optional<QString> scanText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // One scan: the characters so far and when the last one arrived.
    struct BarCodeInput
    {
        QString buffer;
        QDateTime lastReadTime;
        void addChar(const QString &character) { buffer += character; }
    };

    void applySizes();
    void startPeriodicJobs();
    void onCharacterFromKeyboard(const QString &character);
    void timerTicker();
    // The scan holder changed (also in place): the overlay follows it.
    void scanHolderChanged();
    void cancelScanTimer();

    HomeMenu *m_menu = nullptr;
    ReceiptMenu *m_receipt = nullptr;
    KeyboardListenerSupport *m_keyboard = nullptr;
    QWidget *m_scanOverlay = nullptr;
    QWidget *m_scanBox = nullptr;
    QLabel *m_scanText = nullptr;
    QLabel *m_scanIcon = nullptr;

    std::optional<BarCodeInput> m_scan;
    QPointer<ClockTimer> m_scanTimer;
    ClockTimer *m_updateTimer = nullptr;
    ClockTimer *m_uploadTimer = nullptr;
    ClockTimer *m_onlineOrdersTimer = nullptr;
};
