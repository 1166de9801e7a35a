/*
 * Loads a picture by address and moves between loading, loaded and failed. Each new address resets
 * the box and starts a request tied to a token object; the answer either stores the image or calls
 * showFailure(), and then finished is emitted. Painting and the size hint read only the stored
 * state and image.
 */
#include "views/widgets/app_network_image_box.h"

#include "views/constants/app_image_icon.h"
#include "views/widgets/network_image_loader.h"

#include <QPainter>
#include <QUrl>

#include <cmath>

AppNetworkImageBox::AppNetworkImageBox(std::optional<QString> imageUrl, QWidget *parent)
    : AppNetworkImageBox(std::move(imageUrl), Options(), parent)
{ }

AppNetworkImageBox::AppNetworkImageBox(std::optional<QString> imageUrl, Options options, QWidget *parent)
    : QWidget(parent)
    , m_url(std::move(imageUrl))
    , m_options(std::move(options))
{
    startLoading();
}

AppNetworkImageBox::~AppNetworkImageBox() = default;

void AppNetworkImageBox::setImageUrl(std::optional<QString> imageUrl)
{
    // The same address starts no new request and no new signal, even when its last load failed.
    if (imageUrl == m_url) {
        return;
    }
    m_url = std::move(imageUrl);
    startLoading();
}

void AppNetworkImageBox::startLoading()
{
    // A fresh token per address: an answer for an earlier address finds its
    // token gone and is dropped.
    delete m_loadToken;
    m_loadToken = new QObject(this);
    if (m_errorView) {
        delete m_errorView;
    }
    m_image = QImage();
    m_state = State::loading;
    update();
    // A missing address becomes an empty one and still goes to the loader, so it takes the same
    // path as every other request.
    const QString text = m_url.value_or(QString()).trimmed();
    NetworkImageLoader::instance().load(QUrl(text), m_loadToken, [this](const QImage &image) {
        if (image.isNull()) {
            showFailure();
        } else {
            m_image = image;
            m_state = State::loaded;
            updateGeometry();
            update();
        }
        // Emitted last, so a receiver already finds the final state, image and error view.
        emit finished(m_state == State::loaded);
    });
}

// The builder may be unset or return null; m_errorView then stays null and paintEvent() draws the
// red "x" itself.
void AppNetworkImageBox::showFailure()
{
    m_state = State::failed;
    if (m_options.errorBuilder) {
        if (QWidget *view = m_options.errorBuilder()) {
            // Gives the box ownership. Setting a parent also hides a widget, hence the explicit
            // show().
            view->setParent(this);
            view->setGeometry(rect());
            view->show();
            m_errorView = view;
        }
    }
    update();
}

QSize AppNetworkImageBox::sizeHint() const
{
    // Device pixels become logical ones: 200 x 100 at a ratio of 2 counts as 100 x 50.
    const QSizeF natural
        = m_image.isNull() ? QSizeF(0, 0) : QSizeF(m_image.size()) / m_image.devicePixelRatio();
    const double w = m_options.width.value_or(0);
    const double h = m_options.height.value_or(0);
    QSizeF size = natural;
    if (w > 0 && h > 0) {
        size = QSizeF(w, h);
    } else if (w > 0) {
        // Until a picture is there the free side is 0, which also avoids dividing by zero: a width
        // of 80 hints 80 x 0 first and 80 x 40 once a 200 x 100 picture has arrived.
        size = QSizeF(w, natural.isEmpty() ? 0 : w * natural.height() / natural.width());
    } else if (h > 0) {
        size = QSizeF(natural.isEmpty() ? 0 : h * natural.width() / natural.height(), h);
    }
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void AppNetworkImageBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_errorView) {
        m_errorView->setGeometry(rect());
    }
}

void AppNetworkImageBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box(rect());
    if (m_state == State::loaded) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(box);
        // A 200 x 100 picture kept inside a 100 x 100 box becomes 100 x 50 and starts at y = 25.
        // An expanding fit reaches past the box, and the clip cuts it there.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(box.size(), m_options.fit);
        const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
            fitted.width(), fitted.height());
        painter.drawImage(target, m_image);
    } else if (m_state == State::failed && !m_errorView) {
        AppImageIcon::paintMissing(painter, box);
    }
}
