/*
 * Keeps one transparent layer over the root view's overlay host and owns the message entries shown
 * on it. current() finds or creates the layer, showEntry() adds an entry and starts it, and the
 * entry's dismissed signal takes it off the list. An event filter on the host keeps the layer at
 * full size and on top, and a change of size or layout direction places the entries again.
 */
#include "views/widgets/toast/notification_overlay.h"

#include "views/root/app_overlay_host.h"

#include <QEvent>
#include <QMetaObject>

#include <utility>

namespace {
QPointer<NotificationOverlay> &installed()
{
    // A QPointer empties itself when the overlay is deleted together with its host, so current()
    // can then build a new one.
    static QPointer<NotificationOverlay> overlay;
    return overlay;
}
} // namespace

NotificationOverlay::NotificationOverlay(QWidget *host)
    : QWidget(host)
    , m_host(host)
{
    setObjectName(QStringLiteral("notificationOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    host->installEventFilter(this);
    followHost();
    show();
    installed() = this;
}

NotificationOverlay::~NotificationOverlay()
{
    // A later overlay may have taken the slot, so it is cleared just when it still points here.
    if (installed() == this) {
        installed() = nullptr;
    }
    // The entries go first, while this overlay is still whole: each sends
    // its dismissal notice to whoever counts it.
    const auto entries = std::exchange(m_entries, {});
    for (const auto &entry : entries) {
        if (entry) {
            // Cuts the connections to this overlay alone, as the list is already empty; other
            // receivers still get the notice that the deletion sends.
            entry->disconnect(this);
            delete entry.data();
        }
    }
}

NotificationOverlay *NotificationOverlay::current()
{
    if (!installed()) {
        // The first message of a root view puts the layer on its overlay host.
        if (AppOverlayHost *host = AppOverlayHost::current()) {
            // The constructor registers the overlay in installed(), which is what the return below
            // reads.
            auto *overlay = new NotificationOverlay(host);
            host->addOverlay(overlay);
        }
    }
    return installed();
}

OverlayEntry *NotificationOverlay::showEntry(
    QWidget *content, const OverlayEntry::Timing &timing, OverlayEntry::Placer placer)
{
    auto *entry = new OverlayEntry(this, content, timing, std::move(placer));
    m_entries.append(entry);
    // Connected before start(), because start() finishes the entry at once if its content is
    // already gone.
    connect(entry, &OverlayEntry::dismissed, this, [this, entry] { m_entries.removeAll(entry); });
    // Brings the layer to the host's size first, as start() passes that size to the placer.
    followHost();
    entry->start();
    return entry;
}

QList<OverlayEntry *> NotificationOverlay::entries() const
{
    QList<OverlayEntry *> shown;
    for (const auto &entry : m_entries) {
        // finish() sets the phase to gone before it sends dismissed, so a finished entry can still
        // be in the list for a moment.
        if (entry && entry->phase() != OverlayEntry::Phase::gone) {
            shown.append(entry);
        }
    }
    return shown;
}

void NotificationOverlay::relayoutEntries()
{
    for (auto *entry : entries()) {
        entry->relayout();
    }
}

bool NotificationOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host) {
        switch (event->type()) {
        case QEvent::Resize: followHost(); break;
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
            // A page pushed later is a later child and would lie above us,
            // also when its pusher raises it after adding it.
            followHost();
            // The queued call runs once control is back in the event loop, after the code that
            // added the child has done its own raising.
            QMetaObject::invokeMethod(this, &NotificationOverlay::followHost, Qt::QueuedConnection);
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NotificationOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayoutEntries();
}

void NotificationOverlay::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        relayoutEntries();
    }
}

void NotificationOverlay::followHost()
{
    if (!m_host) {
        return;
    }
    if (geometry() != m_host->rect()) {
        setGeometry(m_host->rect());
    }
    raise();
}
