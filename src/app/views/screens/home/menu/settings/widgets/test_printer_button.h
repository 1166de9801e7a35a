#pragma once

#include <QPushButton>

#include <functional>

// "Test printer" in white with the printer-test picture, on the theme colour.
class TestPrinterButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TestPrinterButton(std::function<void()> onPressed, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyLook();

    std::function<void()> m_onPressed;
};
