#pragma once

#include <QWidget>

#include <functional>

class AppForm;
class QLabel;
class QPushButton;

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
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    OnCode m_onCode;
    AppForm *m_form = nullptr;
    bool m_sending = false;
    QLabel *m_codeLabel = nullptr;
    QLabel *m_notesLabel = nullptr;
    QPushButton *m_done = nullptr;
};
