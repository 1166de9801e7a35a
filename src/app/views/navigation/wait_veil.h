#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QLabel;

// The plain wait page: a veil over the window while an operation runs. When
// the operation ends with no error text the veil closes with true at once;
// with a text it shows the text for the error display time, then closes with
// false. The veil removes its own route from the root navigator.
class WaitVeil : public QWidget
{
    Q_OBJECT

public:
    // Named period "waitScreenErrorDisplay".
    static std::chrono::milliseconds errorDisplayPeriod();

    explicit WaitVeil(QWidget *parent = nullptr);

    // Awaits the (already running) operation; call once, after the veil is on
    // the navigator.
    void run(QCoro::Task<std::optional<QString>> operation);

    QString shownError() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_message;
};
