#pragma once

#include "views/constants/app_image_icon.h"

#include <QColor>
#include <QWidget>

#include <optional>

// An image shipped with the program (an AppImageIcon): vector images through
// the SVG renderer, raster ones as images, optionally tinted (every drawn
// pixel takes the colour), scaled by the fit into the box (default: contain,
// keeping the aspect ratio). An image that cannot be loaded shows a red "x".
// Width and height are logical pixels; a missing one follows the image's
// aspect ratio.
class AppAssetImageBox : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        std::optional<QColor> color;
        std::optional<double> width;
        std::optional<double> height;
        Qt::AspectRatioMode fit = Qt::KeepAspectRatio;
    };

    explicit AppAssetImageBox(const AppImageIcon &icon, QWidget *parent = nullptr);
    AppAssetImageBox(const AppImageIcon &icon, Options options, QWidget *parent = nullptr);

    const AppImageIcon &icon() const { return m_icon; }
    void setIcon(const AppImageIcon &icon);
    void setBoxSize(std::optional<double> width, std::optional<double> height);
    void setColor(std::optional<QColor> color);
    // Whether the image can be loaded (false: the red "x" is shown).
    bool isLoaded() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF naturalSize() const;

    AppImageIcon m_icon;
    Options m_options;
};
