#pragma once

#include "views/widgets/toast/overlay_entry.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// The layer of transient messages above every page of the root window. It
// covers its host, stays above the host's other children (pages and dialogs
// pushed later included) and never takes a touch: taps pass through it and
// through its entries to the page beneath. The root view creates one; the
// messages find it through current().
class NotificationOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit NotificationOverlay(QWidget *host);
    ~NotificationOverlay() override;

    // The overlay of the root view, made on the root view's overlay host at
    // the first call; nullptr while there is no root view.
    static NotificationOverlay *current();

    // Shows `content` (taken over) as a new entry and starts it.
    OverlayEntry *showEntry(
        QWidget *content, const OverlayEntry::Timing &timing, OverlayEntry::Placer placer);
    // The entries on screen, oldest first.
    QList<OverlayEntry *> entries() const;
    // Places every entry again.
    void relayoutEntries();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void followHost();

    QPointer<QWidget> m_host;
    QList<QPointer<OverlayEntry>> m_entries;
};
