#pragma once

#include "views/screens/login/password_box.h"

#include <QList>
#include <QWidget>

#include <chrono>

class QVariantAnimation;

// The row of six digit boxes of the login and lock screens, always laid out
// left to right. It shakes on request: sideways by up to 12 units and turning
// by up to 5 degrees, 5 times a second, for the named period "passwordShake"
// (500 ms), started from the beginning on every request.
class PasswordBoxesRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int boxCount = 6;

    explicit PasswordBoxesRow(QWidget *parent = nullptr);
    ~PasswordBoxesRow() override;

    static std::chrono::milliseconds shakePeriod();

    // Box i shows digits[i] when there is one.
    void setDigits(const QList<int> &digits, bool hide, bool showError);
    // What each box shows, from left to right.
    QStringList shownTexts() const;
    bool showsError() const;

    void shake();
    bool isShaking() const;
    // How many shakes were started.
    int shakeCount() const { return m_shakeCount; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applySizes();

    QList<PasswordBox> m_boxes;
    QVariantAnimation *m_shake;
    double m_progress = 0;
    int m_shakeCount = 0;
};
