#pragma once

#include <QWidget>

class AppTextInputField;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TextEditingController;

// Finds products by a part of either name: the results are grouped under
// their categories and a tap hands the product to the menu's tap routine
// once the dialog has closed. It changes no data itself.
class SearchProductsDialog : public QWidget
{
    Q_OBJECT

public:
    explicit SearchProductsDialog(QWidget *parent = nullptr);
    ~SearchProductsDialog() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void redraw();
    void retranslate();
    void applySizes();

    TextEditingController *m_controller;
    QAbstractButton *m_return;
    AppTextInputField *m_field;
    QAbstractButton *m_clear;
    QLabel *m_heading;
    QLabel *m_count;
    QWidget *m_headingRow;
    QScrollArea *m_scroll;
};
