#pragma once

#include "common_functionality_framework/form_fields/app_form_field.h"
#include "common_functionality_framework/form_fields/box_decoration.h"
#include "common_functionality_framework/form_fields/item_style.h"

#include <QMarginsF>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

// A form field that shows its chosen item in a header box and, on a click,
// opens a floating list of the items in a layer above the whole window, placed
// at the header. The list is at least minListHeight high and at most as high
// as the larger of that and the room below the header; it closes on a choice,
// on a click outside it, on a back request (Escape) and with the field.
//
// Items are QVariants shown through itemToString; the value of the field is
// the chosen item, or an invalid QVariant (none).
// Lengths (height, width, paddings, minListHeight) are design units.
class AppDropDownField : public AppFormField
{
    Q_OBJECT

public:
    struct Options
    {
        QString name;
        QVariantList items;
        std::function<QString(const QVariant &)> itemToString;
        std::optional<QVariant> initialValue;
        QString hintText;
        std::function<std::optional<QString>(const std::optional<QVariant> &)> validator;
        std::function<void(const QVariant &)> onChanged;
        bool readOnly = false;
        std::optional<double> height;
        std::optional<double> width;
        ItemStyle itemStyle;
        std::optional<ItemStyle> hintStyle;
        std::optional<ItemStyle> listItemStyle;
        std::optional<ItemStyle> selectedItemStyle;
        BoxDecoration decoration;
        std::optional<BoxDecoration> openDecoration;
        // Default: 15 at both sides, 0 above and below.
        std::optional<QMarginsF> padding;
        // Default: the header padding.
        std::optional<QMarginsF> itemPadding;
        // The header's trailing control, given whether the list is open (the
        // field owns what it returns); default a black down arrow.
        std::function<QWidget *(bool open)> trailingBuilder;
        // The control after the item of that index; none: a 10-unit gap.
        std::function<QWidget *(int index)> separatorBuilder;
        double minListHeight = 50;
    };

    explicit AppDropDownField(Options options, QWidget *parent = nullptr);
    ~AppDropDownField() override;

    bool validate() override;
    QVariant value() const override { return _currentValue.value_or(QVariant()); }
    std::optional<QVariant> currentValue() const { return _currentValue; }

    // Sets the value to none through the change handling (onChanged, if any,
    // receives an invalid QVariant).
    void clear();

    bool isOpen() const { return m_list != nullptr; }
    // The open list layer (objectName "<name>_list"), or none while closed.
    QWidget *listLayer() const;
    // Opens the list (nothing when open or read-only); what a click does.
    void open();
    void close() { _closeDropDown(true); }

    // The header's text as shown now.
    QString headerText() const;

    QSize sizeHint() const override;

protected:
    void start() override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class AppDropDownListLayer;
    void _onChange(const std::optional<QVariant> &value);
    void _onSelectedItem(int index);
    void _createFloatingDropdown();
    void _closeDropDown(bool useSetState);
    ItemStyle headerStyle() const;
    ItemStyle listItemStyleFor(int index) const;
    BoxDecoration currentDecoration(bool open) const;
    QMarginsF paddingPixels() const;
    QMarginsF itemPaddingPixels() const;
    void placeTrailing();
    void applySize();
    bool isItemSelected(int index) const;

    Options m_options;
    std::optional<QVariant> _currentValue;
    QPointer<QWidget> m_list;
    QWidget *m_trailing = nullptr;
};
