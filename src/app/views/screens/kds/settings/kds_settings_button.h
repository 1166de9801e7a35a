#pragma once

#include <QAbstractButton>

#include <qcoro/qcorotask.h>

// The kitchen display's menu: a square settings button on light grey that
// opens "Sync data", "Settings" and "Logout".
class KDSSettingsButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit KDSSettingsButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Asks before logging out; only a yes logs out.
    static QCoro::Task<> onLogout();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openMenu();
};
