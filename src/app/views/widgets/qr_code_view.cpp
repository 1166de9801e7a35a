/*
 * Turns a text into a module image once, in setText(), and scales that image to the widget on each
 * paint. A null image stands for "no code", and paintEvent() then leaves the widget empty.
 */
#include "views/widgets/qr_code_view.h"

#include "data/providers/restaurant/printing/templates/qr_image.h"

#include <QPainter>

namespace {
constexpr int quietModules = 2;
}

QrCodeView::QrCodeView(QString text, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("qrCodeView"));
    setText(text);
}

void QrCodeView::setText(const QString &text)
{
    // The same text is skipped if its code exists or it is empty; a text that failed to encode is
    // tried again.
    if (text == m_text && (hasCode() || text.isEmpty())) {
        return;
    }
    m_text = text;
    m_modules = QImage();
    if (!text.isEmpty()) {
        try {
            m_modules = qrModuleImage(text);
        } catch (const std::exception &) {
            m_modules = QImage();
        }
    }
    update();
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    if (m_modules.isNull()) {
        return;
    }
    QPainter painter(this);
    const int side = std::min(width(), height());
    const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    painter.fillRect(square, Qt::white);
    // The quiet zone counts on both sides: 21 modules become 25, so a side of 250 gives cells of
    // 10.
    const int modules = m_modules.width() + 2 * quietModules;
    const double cell = double(side) / modules;
    const QRectF code(square.x() + cell * quietModules, square.y() + cell * quietModules,
        cell * m_modules.width(), cell * m_modules.height());
    // Smoothing would blur the edges between modules.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(code, m_modules);
}
