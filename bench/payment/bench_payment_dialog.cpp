// One cash payment of an order as the cashier makes it: the receipt's pay
// button opens the payment dialog, cash is chosen, the amount typed on the
// keypad and "Pay" pressed, until the customer receipt has reached the
// cashier printer (a fake on a loopback address). What is measured is the
// longest turn of the interface thread's event loop (a zero-interval timer
// runs once in every turn and notes the time between them), for the opening,
// the typing and the payment on their own; a frame is 16.7 ms. Each tap is
// delivered from the event loop, as the platform delivers one, so that its
// handling is a turn of its own; the time from the tap that opens the dialog
// to the end of the window's first paint after it is reported too. The
// longest single event after "Pay" is named in the label.
#include "views/screens/home/payment_dialog/payment_test_catalogue.h"

#include "data/providers/restaurant/printing/fakes/fake_tcp_printer.h"

#include "common/bench_run.h"
#include "data/models/local_printer.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "views/screens/home/home_screen.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace std::chrono_literals;
using namespace PaymentTestCatalogue;

namespace {
const QString printerAddress = QStringLiteral("127.0.0.37");

// The longest turn of the event loop while it runs. A timer with a longer
// interval would not run in every turn, and the time between two of its runs
// would add turns together.
class StallWatch : public QObject
{
public:
    StallWatch()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_phaseLongest = std::max(m_phaseLongest, now - m_last);
            ++m_ticks;
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    qint64 ticks() const { return m_ticks; }
    // The longest pause since the last phase began; starts the next phase.
    double phase()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const double longest = double(std::max(m_phaseLongest, now - m_last)) / 1e6;
        m_phaseLongest = 0;
        return longest;
    }
    double stop()
    {
        m_timer.stop();
        const qint64 now = m_clock.nsecsElapsed();
        return double(std::max(m_longest, now - m_last)) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_phaseLongest = 0;
    qint64 m_ticks = 0;
};

QByteArray printed(const FakeTcpPrinter &printer)
{
    QByteArray all;
    for (const auto &connection : printer.connections()) {
        all += connection.bytes();
    }
    return all;
}

// Times every event the interface thread handles from the event loop, so
// that the longest one can be named beside the stall it caused.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        // Other threads' event loops come through here too: only the
        // interface thread's outermost events are timed.
        if (m_depth++ > 0 || QThread::currentThread() != thread()) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        // What names the event is taken before it is handled (the receiver
        // may be gone after), but the name is only put together for a new
        // longest event: building it for every event would add to the
        // stalls this measures.
        const char *className = receiver->metaObject()->className();
        const QString objectName = receiver->objectName();
        const int type = int(event->type());
        QElapsedTimer clock;
        clock.start();
        const bool handled = QApplication::notify(receiver, event);
        const qint64 spent = clock.nsecsElapsed();
        --m_depth;
        if (m_awaitingFrame && type == QEvent::UpdateRequest && receiver->isWidgetType()
            && static_cast<QWidget *>(receiver)->isWindow()) {
            m_awaitingFrame = false;
            tapToFrame = m_sinceTap.nsecsElapsed();
        }
        if (spent > longest) {
            longest = spent;
            longestName = QString::fromLatin1(className) + QLatin1Char('/') + objectName + QLatin1Char('/')
                + QString::number(type);
        }
        return handled;
    }
    static inline qint64 longest = 0;
    static inline QString longestName;

    // Notes the time from now to the end of the next paint of a window.
    static void awaitFrame()
    {
        tapToFrame = -1;
        m_awaitingFrame = true;
        m_sinceTap.start();
    }
    static inline qint64 tapToFrame = -1;

private:
    static inline bool m_awaitingFrame = false;
    static inline QElapsedTimer m_sinceTap;
    // Per thread: a worker thread inside an event must not hide the
    // interface thread's events.
    static inline thread_local int m_depth = 0;
};

// Taps the named widget from the event loop; with noteFrame, the time to
// the window's next paint is noted from the tap.
void tap(ScreenFixture &screen, const QString &name, bool noteFrame = false)
{
    QMetaObject::invokeMethod(
        qApp,
        [&screen, name, noteFrame] {
            if (noteFrame) {
                TimedApplication::awaitFrame();
            }
            if (QWidget *widget = screen.find<QWidget>(name)) {
                QTest::mouseClick(widget, Qt::LeftButton);
            }
        },
        Qt::QueuedConnection);
}

void BM_CashPaymentToReceiptAtThePrinter(benchmark::State &state)
{
    FakeBackend::trustTestCertificateInThisProcess();
    double longest = 0;
    double total = 0;
    int runs = 0;
    double phases[3] = {0, 0, 0};
    // The first run in the process also loads what nothing had used before
    // (the dialog's and the alert's fonts, their glyphs, icon layers); the
    // runs after it show the steady cost. Both are reported.
    double firstRun[3] = {0, 0, 0};
    double laterRuns[3] = {0, 0, 0};
    double tapToFrame = 0;
    qint64 longestEvent = 0;
    QString longestEventName;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
        usePushChannelOnLoopback(*screen);
        homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::categoryList);
        openShift(*screen, 0);
        logIn(*screen);
        load(*screen);
        loadPaymentMethods(*screen);
        screen->backend().setReply(
            "POST", "/api/v1/sendOrderData", FakeReply::json(Json {{"message", "ok"}}));
        FakeTcpPrinter printer;
        printer.listen(QHostAddress(printerAddress));
        screen->context().read<RestaurantPrintingProvider>().addNewLocalPrinter(
            std::make_shared<LocalPrinter>(printerAddress, FakeTcpPrinter::programPortText()));
        AppNavigationHandler::pushPage(new HomeScreen);
        auto &operations = screen->context().read<RestaurantOperationProvider>();
        TestWait::waitFor(
            operations.createNewOrderAndMakeItActive(OrderDiningType::takeAway, std::nullopt, false));
        auto order = operations.activeOrder();
        for (const auto &product : screen->context().read<RestaurantProvider>().products()) {
            if (product->id == 13 || product->id == 10) {
                TestWait::waitFor(operations.addProductToOrder(
                    std::nullopt, order, product, std::nullopt, 1, std::nullopt, std::nullopt));
            }
        }
        ScreenFixture::settle();
        state.ResumeTiming();

        StallWatch watch;
        watch.start();
        // The longest pause of the phase that just ended, kept for all runs
        // and for the first or the later ones.
        const auto notePhase = [&](int phase) {
            const double spent = watch.phase();
            phases[phase] = std::max(phases[phase], spent);
            double &kept = runs == 0 ? firstRun[phase] : laterRuns[phase];
            kept = std::max(kept, spent);
        };
        // After each tap the loop turns until the tap and the paints it
        // asked for are done and a frame's animations have had their turn.
        const auto idle = [&] {
            const qint64 from = watch.ticks();
            QElapsedTimer since;
            since.start();
            TestWait::waitUntil([&] { return watch.ticks() >= from + 20 && since.elapsed() >= 20; }, 10s);
        };
        tap(*screen, QStringLiteral("receiptBottomButton"), true);
        idle();
        notePhase(0);
        tapToFrame = std::max(tapToFrame, double(TimedApplication::tapToFrame) / 1e6);
        tap(*screen, QStringLiteral("paymentMethodTile_1"));
        idle();
        for (const char *key : {"numberKey_1", "numberKey_0", "numberKey_0"}) {
            tap(*screen, QString::fromLatin1(key));
            idle();
        }
        notePhase(1);
        TimedApplication::longest = 0;
        TimedApplication::longestName.clear();
        tap(*screen, QStringLiteral("paymentPayButton"));
        const bool arrived = TestWait::waitUntil(
            [&] {
                return printer.closedConnections() >= 2
                    && printed(printer).contains(QByteArray::fromHex("1B2A21"));
            },
            30s);
        notePhase(2);
        const double stall = watch.stop();
        if (TimedApplication::longest > longestEvent) {
            longestEvent = TimedApplication::longest;
            longestEventName = TimedApplication::longestName;
        }

        state.PauseTiming();
        if (!arrived) {
            state.SkipWithError("the receipt never reached the printer");
        }
        longest = std::max(longest, stall);
        total += stall;
        ++runs;
        screen.reset();
        TestWait::waitFor(TaskScope::joinAll(), 10s);
        NorvaneConnectionRegistry::instance().closeAll();
        state.ResumeTiming();
    }
    state.counters["longestStallMs"] = longest;
    state.counters["meanLongestStallMs"] = runs ? total / runs : 0;
    state.counters["frameMs"] = 1000.0 / 60.0;
    state.counters["openMs"] = phases[0];
    state.counters["typeMs"] = phases[1];
    state.counters["payMs"] = phases[2];
    state.counters["firstOpenMs"] = firstRun[0];
    state.counters["firstPayMs"] = firstRun[2];
    state.counters["laterOpenMs"] = laterRuns[0];
    state.counters["laterPayMs"] = laterRuns[2];
    // From the tap on the receipt's pay button to the first frame after it.
    state.counters["openTapToFrameMs"] = tapToFrame;
    // The longest single event after "Pay", named class/objectName/event type.
    state.counters["longestEventMs"] = double(longestEvent) / 1e6;
    state.SetLabel(longestEventName.toStdString());
}
BENCHMARK(BM_CashPaymentToReceiptAtThePrinter)->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return BenchRun::offscreen<TimedApplication>(argc, argv);
}
