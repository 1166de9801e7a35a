#pragma once

#include <QImage>
#include <QWidget>

// A report at full sheet width, scrolling, with Print (on every cashier
// printer, the same image) and Close.
class DisplayReportDialog : public QWidget
{
    Q_OBJECT

public:
    explicit DisplayReportDialog(QImage image, QWidget *parent = nullptr);

    const QImage &image() const { return m_image; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitHeight();

    QImage m_image;
    class QPushButton *m_print = nullptr;
    class QPushButton *m_close = nullptr;
};
