#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// A product or category picture from the back-end, loaded through the shared
// NetworkImageLoader and scaled by the fit into the box; nothing is drawn
// while it loads. When loading fails (no answer in time, an HTTP error, bytes
// that are not an image, a body over the size bound, no or a bad address) the
// error builder's view is shown when it gives one, else a red "x".
// Width and height are logical pixels.
class AppNetworkImageBox : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, loaded, failed };

    struct Options
    {
        std::optional<double> width;
        std::optional<double> height;
        Qt::AspectRatioMode fit = Qt::KeepAspectRatio;
        // The view shown when loading fails (the box owns it); none or a
        // builder that gives none: the red "x".
        std::function<QWidget *()> errorBuilder;
    };

    explicit AppNetworkImageBox(std::optional<QString> imageUrl, QWidget *parent = nullptr);
    AppNetworkImageBox(std::optional<QString> imageUrl, Options options, QWidget *parent = nullptr);
    ~AppNetworkImageBox() override;

    void setImageUrl(std::optional<QString> imageUrl);
    std::optional<QString> imageUrl() const { return m_url; }
    State state() const { return m_state; }
    const QImage &image() const { return m_image; }
    // The builder's view while it is shown.
    QWidget *errorView() const { return m_errorView; }

    QSize sizeHint() const override;

signals:
    // Once per address: loaded (true) or failed (false).
    void finished(bool loaded);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void startLoading();
    void showFailure();

    std::optional<QString> m_url;
    Options m_options;
    State m_state = State::loading;
    QImage m_image;
    QPointer<QWidget> m_errorView;
    // Tells apart the answer for the current address from a late one.
    QObject *m_loadToken = nullptr;
};
