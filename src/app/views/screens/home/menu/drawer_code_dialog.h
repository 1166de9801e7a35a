#pragma once

#include <QWidget>

#include <functional>

class AppForm;

// Asks the code that opens the cash drawer and optional notes. The back-end
// checks the code; only an accepted code reaches the callback (with the
// notes, empty when none were typed) and closes the dialog.
class DrawerCodeDialog : public QWidget
{
    Q_OBJECT

public:
    using OnCode = std::function<void(const QString &code, const QString &inputtedNotes)>;

    explicit DrawerCodeDialog(OnCode onCode, QWidget *parent = nullptr);

    void onSend();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OnCode m_onCode;
    AppForm *m_form = nullptr;
    bool m_sending = false;
};
