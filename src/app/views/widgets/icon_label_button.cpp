/*
 * Lays an icon and a label out inside a push button and leaves the button's own text empty. Both
 * parts let the mouse through, so the button itself handles presses. Colour, side and mirroring
 * are pushed into the icon, which is created here as the mirrorable kind; the casts below rely on
 * that.
 */
#include "views/widgets/icon_label_button.h"

#include "views/constants/app_image_icon.h"
#include "views/widgets/app_asset_image_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
// The icon box that can draw its picture mirrored.
class MirrorableImage : public AppAssetImageBox
{
public:
    using AppAssetImageBox::AppAssetImageBox;
    bool mirrored = false;
    std::optional<QColor> tint;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!mirrored) {
            AppAssetImageBox::paintEvent(event);
            return;
        }
        QPainter painter(this);
        // Moving the origin to the right edge and flipping x sends x to width - x: in a box 24
        // wide, 4 is drawn at 20.
        painter.translate(width(), 0);
        painter.scale(-1, 1);
        // This path bypasses the base class's painting, so it needs its own copy of the tint.
        icon().paint(painter, QRectF(rect()), tint);
    }
};
} // namespace

IconLabelButton::IconLabelButton(const AppImageIcon &icon, bool iconAfterLabel, QWidget *parent)
    : QPushButton(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_icon = new MirrorableImage(icon);
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("buttonLabel"));
    for (QWidget *part : {static_cast<QWidget *>(m_icon), static_cast<QWidget *>(m_label)}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    row->addStretch(1);
    if (iconAfterLabel) {
        row->addWidget(m_label);
        row->addWidget(m_icon);
    } else {
        row->addWidget(m_icon);
        row->addWidget(m_label);
    }
    row->addStretch(1);
}

QString IconLabelButton::label() const
{
    return m_label->text();
}

void IconLabelButton::setLabel(const QString &text)
{
    m_label->setText(text);
    // The button has no text of its own for assistive tools to read.
    setAccessibleName(text);
}

void IconLabelButton::setLook(const QFont &font, const QColor &color, std::optional<QColor> iconColor)
{
    m_label->setFont(font);
    m_label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
    m_icon->setColor(iconColor.value_or(color));
    // Set along with setColor so that the mirrored and the plain drawing use the same colour.
    static_cast<MirrorableImage *>(m_icon)->tint = iconColor.value_or(color);
}

void IconLabelButton::setIconSide(double side)
{
    m_icon->setBoxSize(side, side);
    // The gap follows the icon: a side of 24 gives 8 pixels.
    layout()->setSpacing(int(side / 3));
}

void IconLabelButton::setIconMirrored(bool mirrored)
{
    static_cast<MirrorableImage *>(m_icon)->mirrored = mirrored;
    // The flag is a plain field, so the repaint has to be requested.
    m_icon->update();
}
