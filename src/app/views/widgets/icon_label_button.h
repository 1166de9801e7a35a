#pragma once

#include <QPushButton>

#include <optional>

class AppAssetImageBox;
class AppImageIcon;
class QLabel;

// A push button whose icon and label sit side by side in its centre, in the
// reading order of the interface (the icon first unless it follows the
// label), also in Arabic, where a plain button with a style sheet puts its
// text against the edge.
class IconLabelButton : public QPushButton
{
    Q_OBJECT

public:
    explicit IconLabelButton(
        const AppImageIcon &icon, bool iconAfterLabel = false, QWidget *parent = nullptr);

    QString label() const;
    void setLabel(const QString &text);
    // The label's look; the icon takes the colour too unless given its own.
    void setLook(const QFont &font, const QColor &color, std::optional<QColor> iconColor = std::nullopt);
    // Side of the icon's square, in logical pixels.
    void setIconSide(double side);
    // Mirrors the icon's drawing (an arrow that turns with the reading direction).
    void setIconMirrored(bool mirrored);

private:
    AppAssetImageBox *m_icon;
    QLabel *m_label;
};
