#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// A QR code of a text, drawn square in the middle of its box with a white
// quiet zone. A text that cannot be encoded (empty, or too long for any
// version) draws nothing.
class QrCodeView : public QWidget
{
    Q_OBJECT

public:
    explicit QrCodeView(QString text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // Whether a code is drawn.
    bool hasCode() const { return !m_modules.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QImage m_modules;
};
