#pragma once

#include "common_functionality_framework/form_fields/app_form_field.h"
#include "views/widgets/design_font.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TextEditingController;

// A boxed text field of a form. It draws its own error text inside the box
// (red, size 8) and turns its border red while invalid (unless read-only);
// Arabic-Indic digits typed or pasted become Latin digits with the cursor
// left where it was.
//
// Lengths (height, width, border, radius, padding) are design units; fonts are
// handed over at the current scale (AppTextStyle) and follow later changes.
class AppTextInputField : public AppFormField
{
    Q_OBJECT

public:
    struct Options
    {
        QString name;
        std::optional<QString> initialValue;
        // The screen's controller (not owned); none: the field's own.
        TextEditingController *controller = nullptr;
        std::function<std::optional<QString>(const QString &)> validator;
        std::function<void(const QString &)> onChanged;
        // Enter on a one-line field.
        std::function<void(const QString &)> onSubmitted;
        QString hintText;
        std::optional<QFont> hintStyle;
        std::optional<QColor> hintColor;
        std::optional<QFont> textStyle;
        std::optional<QColor> textColor;
        // Horizontal alignment (Qt::AlignLeft is the start side and mirrors).
        Qt::Alignment textAlign = Qt::AlignLeft;
        Qt::Alignment textAlignVertical = Qt::AlignVCenter;
        Qt::InputMethodHints keyboardType = Qt::ImhNone;
        bool multiline = false;
        bool readOnly = false;
        std::optional<double> height;
        std::optional<double> width;
        QColor borderColor = Qt::transparent;
        double borderWidth = 1;
        double borderRadius = 0;
        QColor fillColor = Qt::white;
        // Default: 30 at the left and the right, top 10 when multiline else 0.
        std::optional<QMarginsF> contentPadding;
        Qt::Alignment errorAlignment = Qt::AlignRight | Qt::AlignBottom;
        // Drawn over the whole box, above the text; the field takes ownership.
        QWidget *overlay = nullptr;
        bool autofocus = false;
        bool unfocusOnTapOutside = false;
    };

    static constexpr int maxLines = 20;

    explicit AppTextInputField(Options options, QWidget *parent = nullptr);
    ~AppTextInputField() override;

    bool validate() override;
    QVariant value() const override { return _currentValue; }

    // The controller in use: the screen's, else the field's own.
    TextEditingController *controller() const { return _usedController; }
    // The text control inside the box (a QLineEdit, or a QPlainTextEdit when
    // multiline); its objectName is "<name>_input".
    QWidget *editor() const;
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QPlainTextEdit *plainTextEdit() const { return m_textEdit; }
    const Options &options() const { return m_options; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void start() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _onChange(const QString &text);
    void followController();
    void userEdited();
    void applyLook();
    void layoutChildren();
    QRectF boxRect() const;
    double borderPixels() const;
    QMarginsF paddingPixels() const;
    bool showsError() const { return m_errorText.has_value(); }

    Options m_options;
    TextEditingController *_localController = nullptr;
    QPointer<TextEditingController> _usedController;
    QString _currentValue;
    QLineEdit *m_lineEdit = nullptr;
    QPlainTextEdit *m_textEdit = nullptr;
    QLabel *m_hintLabel = nullptr;
    QLabel *m_errorLabel = nullptr;
    bool m_syncing = false;
    bool m_autofocusDone = false;
    DesignFont m_textFont;
    DesignFont m_hintFont;
};
