#pragma once

#include <QWidget>

class QVBoxLayout;

// The "Local synchronization" page: how this station is known on the local
// network, the stations it has found, and a new search or a station added by
// its address. It follows the station network's notifications.
class LocalSyncSettings : public QWidget
{
    Q_OBJECT

public:
    explicit LocalSyncSettings(QWidget *parent = nullptr);

    void onSearch();
    void addDeviceWithIp();

protected:
    void changeEvent(QEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();

    QVBoxLayout *m_root = nullptr;
    QWidget *m_page = nullptr;
    bool m_pending = false;
};
