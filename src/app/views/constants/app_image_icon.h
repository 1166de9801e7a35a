#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// A picture shipped with the program: "assets/<folder>/<base name>.<ext>",
// built into the resources under ":/" and that path. Vector images (svg) and
// raster images (png, jpg) draw alike; a colour tints every drawn pixel
// (source-in). An image that cannot be loaded draws a bold red "x" in its box
// instead and is reported once.
class AppImageIcon
{
public:
    explicit AppImageIcon(const QString &baseName, const QString &folderName = QStringLiteral("images"),
        const QString &ext = QStringLiteral("png"));

    // The asset path, and the extension.
    QString link;
    QString ext;

    bool isSvgImage() const { return ext == QLatin1String("svg"); }
    // The path inside the program's resources (":/assets/...").
    QString resourcePath() const { return QStringLiteral(":/") + link; }
    // The file is among the program's resources.
    bool isShipped() const;

    // Draws the image scaled by `fit` into `box` (centred).
    void paint(QPainter &painter, const QRectF &box, std::optional<QColor> color = std::nullopt,
        Qt::AspectRatioMode fit = Qt::KeepAspectRatio) const;
    // The image drawn into a transparent picture of `size`.
    QPixmap pixmap(const QSize &size, std::optional<QColor> color = std::nullopt,
        Qt::AspectRatioMode fit = Qt::KeepAspectRatio) const;

    // The stand-in for a picture that failed: a red bold "x" of 24 font
    // units, centred in the box.
    static void paintMissing(QPainter &painter, const QRectF &box);

    bool operator==(const AppImageIcon &other) const { return link == other.link; }
};
