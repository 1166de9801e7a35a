#pragma once

#include <QWidget>

class QVBoxLayout;

// The "Cashier Settings" page: the back-end's settings shown read-only, the
// station's own switches (stored at once) and the push channel's state.
class CashierSettings : public QWidget
{
    Q_OBJECT

public:
    explicit CashierSettings(QWidget *parent = nullptr);

    void changeFoundingDayLogoSettings(bool value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();

    QVBoxLayout *m_root = nullptr;
    QWidget *m_page = nullptr;
    bool m_pending = false;
};
