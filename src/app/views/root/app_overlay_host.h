#pragma once

#include <QWidget>

// The layer above every page and dialog where the program's notifications
// (alerts, toasts, the update banner) appear. It covers the whole root view
// and lets every touch through to the pages below; an overlay added here is
// a child that positions itself (it may watch this widget's resizes).
class AppOverlayHost : public QWidget
{
    Q_OBJECT

public:
    explicit AppOverlayHost(QWidget *parent = nullptr);
    ~AppOverlayHost() override;

    // The host of the root view shown now, or none.
    static AppOverlayHost *current();

    // Makes `overlay` a child of the host, above those added before, and
    // shows it. Input passes through it like through the host.
    void addOverlay(QWidget *overlay);

signals:
    void resized(const QSize &size);

protected:
    void resizeEvent(QResizeEvent *event) override;
};
