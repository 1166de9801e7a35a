#pragma once

#include "views/widgets/box_fit.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

// An image shipped with the program, by its asset link ("assets/icons/x.svg",
// the link of an AppImageIcon): vector images through the SVG renderer,
// raster ones as images, optionally tinted (every drawn pixel takes the
// colour), scaled by the fit into the box. An image that cannot be loaded
// shows a red "x" instead. Width and height are logical pixels; a missing one
// follows the image's aspect ratio.
class AppAssetImageBox : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        std::optional<QColor> color;
        std::optional<double> width;
        std::optional<double> height;
        BoxFitMode fit = BoxFitMode::contain;
    };

    explicit AppAssetImageBox(const QString &link, QWidget *parent = nullptr);
    AppAssetImageBox(const QString &link, Options options, QWidget *parent = nullptr);

    QString link() const { return m_link; }
    void setLink(const QString &link);
    void setBoxSize(std::optional<double> width, std::optional<double> height);
    void setColor(std::optional<QColor> color);
    // Whether the image could be loaded (false: the red "x" is shown).
    bool isLoaded() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_link;
    Options m_options;
};
