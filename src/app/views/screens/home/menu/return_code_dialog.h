#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

// Asks the return code on a keypad. Only the back-end decides whether the
// code is valid; the dialog closes with true once it accepted it. A refusal
// stays shown, with the digits, until the next check.
class ReturnCodeDialog : public QWidget
{
    Q_OBJECT

public:
    explicit ReturnCodeDialog(QWidget *parent = nullptr);

    void onInputClick(int digit);
    void onDelete();
    void toggleHidePassword();
    void onNextButton();

    QString code() const { return m_digits.join(QString()); }
    std::optional<QString> errorText() const { return m_error; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void redraw();

    bool m_hidden = true;
    std::optional<QString> m_error;
    QStringList m_digits;
    bool m_checking = false;

    QLabel *m_title = nullptr;
    QLabel *m_codeBox = nullptr;
    QPushButton *m_toggle = nullptr;
    QLabel *m_alertIcon = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_done = nullptr;
};
