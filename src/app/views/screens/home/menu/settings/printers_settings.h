#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

// The "Printers" page: the network printers known to this station (from the
// server first, then its own) and the USB printers attached to it, each an
// item that opens to show its settings; at most one item is open. It redraws
// whenever the network or the USB printer service notifies.
class PrintersSettings : public QWidget
{
    Q_OBJECT

public:
    explicit PrintersSettings(QWidget *parent = nullptr);
    ~PrintersSettings() override;

    // The key of the open item ("net:<position>" or "usb:<unique id>"), if any.
    std::optional<QString> openItem() const { return m_openKey; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();
    QWidget *header();
    QWidget *networkItem(int position, const std::shared_ptr<class LocalPrinter> &printer, bool fromServer);
    QWidget *usbItem(const struct UsbPrinterDevice &device);
    QWidget *itemShell(const QString &key, const QString &objectName, QWidget *headerRow, QWidget *details);
    void toggle(const QString &key);

    QVBoxLayout *m_root = nullptr;
    QWidget *m_page = nullptr;
    std::optional<QString> m_openKey;
    bool m_rebuildPending = false;
};
