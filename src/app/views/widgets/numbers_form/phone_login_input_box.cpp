/*
 * Builds a phone number field with a country badge drawn over its left end. The constructor first
 * makes the badge and an overlay row to hold it, then fills one options object with the text,
 * colours, sizes, validator and change callback, and hands it to the form field, which fills the
 * whole widget. From then on the widget itself does no work: input goes to the field, and the
 * field calls the static validator to judge a value. The badge takes no part in the value.
 */
#include "views/widgets/numbers_form/phone_login_input_box.h"
#include "views/constants/app_images.h"

#include "common_functionality_framework/app_validators.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/feedback_texts.h"
#include "views/constants/app_fonts_families.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/app_asset_image_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr double fieldHeight = 45;
// The typed text has to start to the right of the badge: the badge begins at 8 and is 50 wide, so
// it ends at 58, which leaves a gap of 7 before the text at 65. Change these three numbers
// together.
constexpr double textStart = 65;
constexpr double badgeWidth = 50;
constexpr double badgeHeight = 25;
constexpr double badgeStart = 8;
constexpr double flagSide = 14;

// The pill with the flag and "+966".
class CountryBadge : public QWidget
{
public:
    explicit CountryBadge(const QColor &color)
        : m_color(color)
    {
        setObjectName(QStringLiteral("phoneBadge"));
        // The badge lies over the input, so a click on it must fall through to what is beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setLayoutDirection(Qt::LeftToRight);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(DesignUnits::wi(5), 0, DesignUnits::wi(5), 0);
        row->setSpacing(DesignUnits::wi(3));
        AppAssetImageBox::Options look;
        look.width = DesignUnits::r(flagSide);
        look.height = DesignUnits::r(flagSide);
        row->addWidget(new AppAssetImageBox(AppImages::flag(), look));
        auto *code = new QLabel(tx(Texts::Feedback::phoneFieldBadge));
        code->setObjectName(QStringLiteral("phoneBadgeText"));
        QFont font = AppFontsFamilies::poppins();
        // Qt refuses a pixel size of zero or less, so a very small scale is held at 1.
        font.setPixelSize(std::max(1, DesignUnits::spi(9)));
        font.setWeight(QFont::DemiBold);
        code->setFont(font);
        QPalette palette = code->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        code->setPalette(palette);
        row->addWidget(code);
        setFixedSize(DesignUnits::wi(badgeWidth), DesignUnits::hi(badgeHeight));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        // A corner radius of half the height turns both ends into half circles, whatever the
        // scaled height is.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    QColor m_color;
};
} // namespace

PhoneLoginInputBox::PhoneLoginInputBox(Options options, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("phoneLoginInputBox"));
    // A phone number reads left to right in both languages.
    setLayoutDirection(Qt::LeftToRight);

    auto *overlay = new QWidget;
    // The overlay spans more than the badge, so it has to let the mouse through as well; otherwise
    // its empty part would keep clicks from the input.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *overlayRow = new QHBoxLayout(overlay);
    overlayRow->setContentsMargins(DesignUnits::wi(badgeStart), 0, 0, 0);
    overlayRow->addWidget(new CountryBadge(options.badgeColor), 0, Qt::AlignVCenter);
    // The stretch takes up the rest of the row and keeps the badge at the left edge.
    overlayRow->addStretch(1);

    AppTextInputField::Options field;
    field.name = QString::fromLatin1(fieldName);
    field.initialValue = options.initialValue;
    field.validator = &PhoneLoginInputBox::validatePhoneField;
    field.onChanged = options.onChanged;
    field.hintText = tx(Texts::Feedback::phoneFieldHint);
    field.hintStyle = AppTextStyle::textStyle12();
    field.hintColor = options.hintColor;
    QFont text = AppTextStyle::textStyle16();
    text.setWeight(QFont::Medium);
    field.textStyle = text;
    field.textColor = options.textColor;
    field.keyboardType = Qt::ImhDialableCharactersOnly;
    field.height = fieldHeight;
    field.borderColor = Qt::white;
    field.borderWidth = 1;
    field.borderRadius = 8;
    field.fillColor = options.fillColor;
    field.contentPadding = QMarginsF(textStart, 0, 0, 0);
    field.errorAlignment = Qt::AlignRight | Qt::AlignBottom;
    field.overlay = overlay;
    m_field = new AppTextInputField(std::move(field), this);

    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_field);
}

// The first rule that returns a text wins, so an empty value gets the not-empty message and never
// reaches the phone rule. When the not-empty rule has no complaint, the answer of the phone rule
// is passed on unchanged.
std::optional<QString> PhoneLoginInputBox::validatePhoneField(const QString &value)
{
    if (auto empty = AppValidators::validateNotEmpty(value)) {
        return empty;
    }
    return AppValidators::validatePhone(value);
}
